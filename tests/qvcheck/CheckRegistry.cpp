// reg-get: one value of a settings store under HKEY_LOCAL_MACHINE, as the IDE reads it.
#include <cstdio>

#include "AsciiText.h"
#include "Path.h"
#include "QvCheck.h"
#include "Registry.h"

static int CheckRegGet(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qvcheck reg-get STOREFILE KEY VALUE\n");
        return 64;
    }
    const std::string& storeFile = args[0];
    TRegistry reg(storeFile);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.Refresh()) {
        // The store's folder is left out so that the output does not depend on where the test runs.
        std::printf("error: %s\n", ReplaceAll(reg.LastError(), ExtractFilePath(storeFile), "").c_str());
        return 1;
    }
    std::optional<TRegDataType> type;
    if (reg.OpenKeyReadOnly(args[1]))
        type = reg.GetDataType(args[2]);
    if (!type) {
        std::printf("absent\n");
        return 0;
    }
    if (*type == TRegDataType::DWord) {
        std::optional<int32_t> number = reg.ReadInteger(args[2]);
        std::printf("%d\n", number.value_or(0));
    } else {
        std::optional<std::string> text = reg.ReadString(args[2]);
        std::printf("%s\n", text.value_or("").c_str());
    }
    return 0;
}

QV_CHECK_COMMAND("reg-get", "STOREFILE KEY VALUE", CheckRegGet);
