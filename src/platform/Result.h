#pragma once

#include <QString>
#include <utility>

// The outcome of an operation that can fail: success, or the text that tells the user what went wrong.
class Status {
public:
    Status() = default;
    static Status success() { return Status(); }
    static Status failure(QString error) {
        Status s;
        s.ok_ = false;
        s.error_ = std::move(error);
        return s;
    }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const QString& error() const { return error_; }

private:
    bool ok_ = true;
    QString error_;
};

// A value, or the text of the error that prevented it.
template <class T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(QString error) {
        Result r{T{}};
        r.ok_ = false;
        r.error_ = std::move(error);
        return r;
    }
    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const QString& error() const { return error_; }
    const T& value() const { return value_; }
    T& value() { return value_; }
    Status status() const { return ok_ ? Status::success() : Status::failure(error_); }

private:
    T value_;
    bool ok_ = true;
    QString error_;
};
