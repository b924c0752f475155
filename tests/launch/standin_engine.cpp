// A stand-in for a native Quake 2 engine: it writes the arguments it was given, its working folder and its
// environment into record.txt beside itself, ending with the line "end" once everything is there; it says
// on its output that it ran and ends with exit code 3, so that a test can tell its end from a failed start.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    const std::string path(self, static_cast<std::size_t>(length));
    const std::string record = path.substr(0, path.find_last_of('/')) + "/record.txt";
    const std::string partial = record + ".part";

    FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 1;
    for (int i = 0; i < argc; ++i)
        std::fprintf(out, "arg=%s\n", argv[i]);
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
        std::fprintf(out, "cwd=%s\n", cwd);
    for (char** variable = environ; *variable; ++variable)
        std::fprintf(out, "env=%s\n", *variable);
    std::fprintf(out, "end\n");
    std::fclose(out);
    if (std::rename(partial.c_str(), record.c_str()) != 0)
        return 1;
    std::printf("stand-in engine ran\n");
    return 3;
}
