// A stand-in for quake2.exe, built for Windows: it writes the command line it was given, its working folder
// and its environment into record.txt beside itself, ending with the line "end" once everything is there;
// then it prints one line on its standard output and ends with exit code 3, which the launcher must see.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main() {
    char module[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    const std::string path(module, length);
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    const std::string record = folder + "\\record.txt";
    const std::string partial = record + ".part";

    FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 1;
    std::fprintf(out, "cmdline=%s\n", GetCommandLineA());
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    std::fprintf(out, "cwd=%s\n", cwd);
    char* environment = GetEnvironmentStringsA();
    for (const char* variable = environment; *variable; variable += std::strlen(variable) + 1)
        std::fprintf(out, "env=%s\n", variable);
    FreeEnvironmentStringsA(environment);
    std::fprintf(out, "end\n");
    std::fclose(out);
    if (!MoveFileExA(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING))
        return 1;
    std::printf("stand-in quake2.exe ran\n");
    std::fflush(stdout);
    return 3;
}
