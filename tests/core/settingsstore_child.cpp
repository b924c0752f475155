// A second copy of the program for the settings store tests: opens the store at argv[1], waits for a line
// on standard input, then saves "<prefix><n>" = "value of <prefix><n>" in section "Keys" for n from 0 to
// count - 1 (without end when count is 0), printing each key once Save_Setting has returned.
#include "SettingsStore.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE PREFIX COUNT\n", argv[0]);
        return 2;
    }
    SettingsStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.openError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.openError()));
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const long count = std::strtol(argv[3], nullptr, 10);
    std::printf("ready\n");
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    for (long n = 0; count == 0 || n < count; ++n) {
        const QString key = prefix + QString::number(n);
        const Status saved =
            store.Save_Setting(QStringLiteral("Keys"), key, QStringLiteral("value of ") + key);
        if (!saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
            return 1;
        }
        std::printf("%s\n", qPrintable(key));
        std::fflush(stdout);
    }
    return 0;
}
