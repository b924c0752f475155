/*
 * Reads server addresses as players write them, lists where a scan sends its queries, keeps the
 * player's address book in a settings section and finds this host's reachable IPv4 addresses.
 * Parse_Server_Address checks every address, whether typed, taken from the environment or read
 * back from the book.
 */
#include "Server_Address.h"

#include "SettingsStore.h"

#include <QNetworkInterface>

namespace {

const QString AddressBook = QStringLiteral("Servers");

} // namespace

QString Server_Address::text() const {
    return host + QLatin1Char(':') + QString::number(port);
}

Result<Server_Address> Parse_Server_Address(const QString& written) {
    const QString text = written.trimmed();
    const auto bad = [&](const QString& why) {
        return Result<Server_Address>::failure(
            QStringLiteral("\"%1\" is no server address: %2").arg(written, why));
    };
    if (text.isEmpty())
        return bad(QStringLiteral("it is empty"));
    Server_Address address;
    address.host = text;
    // A second colon marks an IPv6 form such as "::1", which is refused; a single colon splits the
    // host from the port.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0) {
        if (text.indexOf(u':') != colon)
            return bad(QStringLiteral("only IPv4 addresses and host names are supported"));
        bool ok = false;
        // An empty or non-numeric port fails toUInt, so "host:" and "host:x" are refused, as is
        // "host:0" by the range.
        const uint port = text.mid(colon + 1).toUInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return bad(QStringLiteral("the port must be a number from 1 to 65535"));
        address.host = text.left(colon);
        address.port = quint16(port);
    }
    if (address.host.isEmpty())
        return bad(QStringLiteral("the host is missing"));
    // Only ASCII letters and digits, dots, hyphens and underscores pass, so a blank or an accented
    // letter inside the host is refused.
    for (const QChar c : address.host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u'_')
            return bad(QStringLiteral("\"%1\" cannot be part of a host").arg(c));
    return address;
}

Result<QList<Server_Address>> Scan_Targets(const QProcessEnvironment& env) {
    QList<Server_Address> targets;
    const QString set = env.value(QLatin1String(Scan_Targets_Variable));
    if (set.trimmed().isEmpty()) {
        // Four targets: the broadcast address on ports 27910 to 27913.
        for (quint16 port = 27910; port <= 27913; ++port)
            targets.append({QHostAddress(QHostAddress::Broadcast).toString(), port});
        return targets;
    }
    // Empty items between commas are skipped, but an item of blanks is kept and fails as empty;
    // the first bad item fails the whole list.
    for (const QString& item : set.split(u',', Qt::SkipEmptyParts)) {
        const auto address = Parse_Server_Address(item);
        if (!address)
            return Result<QList<Server_Address>>::failure(QLatin1String(Scan_Targets_Variable) +
                                                          QStringLiteral(": ") + address.error());
        targets.append(address.value());
    }
    return targets;
}

QList<Server_Address> Read_Address_Book(const SettingsStore& store) {
    QList<Server_Address> book;
    for (const auto& [key, value] : store.Read_Section(AddressBook))
        if (const auto address = Parse_Server_Address(key))
            book.append(address.value());
    return book;
}

Status Add_To_Address_Book(SettingsStore& store, const Server_Address& address) {
    // Stored under text(), which always includes the port, so "host" and "host:27910" name the
    // same key.
    return store.Save_Setting(AddressBook, address.text(), QString());
}

bool Remove_From_Address_Book(SettingsStore& store, const Server_Address& address) {
    return store.Delete_Key(AddressBook, address.text());
}

QStringList Lan_Addresses() {
    QStringList addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() ||
            address.isLinkLocal())
            continue;
        addresses.append(address.toString());
    }
    return addresses;
}
