// A short, repeatable stand-in for the fuzzers (scripts/fuzz-converters): every corpus file, damaged in many
// small ways, goes through its converter without a crash and with a known result code.
#include "ConvertTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <unistd.h>

namespace {

std::string PluginFor(const std::string& ext) {
    if (ext == ".dev")
        return "Larch";
    if (ext == ".vcproj" || ext == ".sln")
        return "Rowan";
    if (ext == ".dsp" || ext == ".dsw")
        return "Alder";
    return "";
}

// One small damage: a byte changed, a range cut out, a line doubled, a special character put in, or the
// text cut short.
std::string Mutate(const std::string& text, std::mt19937& random) {
    if (text.empty())
        return "\"";
    std::string out = text;
    auto at = [&](size_t limit) { return std::uniform_int_distribution<size_t>(0, limit)(random); };
    static const char specials[] = "\"<>=&;,\\/\r\n\0^!#[]";
    switch (at(4)) {
    case 0:
        out[at(out.size() - 1)] = static_cast<char>(at(255));
        break;
    case 1: {
        size_t from = at(out.size() - 1);
        out.erase(from, at(64));
        break;
    }
    case 2: {
        size_t from = out.rfind('\n', at(out.size() - 1));
        from = from == std::string::npos ? 0 : from + 1;
        size_t to = out.find('\n', from);
        to = to == std::string::npos ? out.size() : to + 1;
        out.insert(from, out.substr(from, to - from));
        break;
    }
    case 3:
        out.insert(at(out.size()), 1, specials[at(sizeof specials - 2)]);
        break;
    default:
        out.resize(at(out.size()));
        break;
    }
    return out;
}

} // namespace

TEST(ConvertMutation, DamagedCorpusFilesNeverCrash) {
    std::mt19937 random(20261214);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QV_CORPUS_DIR)) {
        const std::string ext = entry.path().extension().string();
        const std::string plugin = PluginFor(ext);
        if (!entry.is_regular_file() || plugin.empty())
            continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        TDynamicLibrary library(ConverterPath(plugin));
        auto convert = library.Function<int (*)(const char*, char*, const char*)>("Convert");
        ASSERT_NE(convert, nullptr) << library.Error();
        const std::string original = ReadAllBytes(entry.path().string());
        // Each round's project is written safely (synced to disk): in memory where the machine offers a folder
        // there, the rounds wait for no disk.
        TTempDir dir(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path());
        const std::string source = dir / ("input" + ext);
        std::string text = original;
        for (int round = 0; round < 120; ++round) {
            // Damage accumulates for a while, then starts again from the real file.
            text = Mutate(round % 8 == 0 ? original : text, random);
            dir.Write("input" + ext, text);
            char output[260];
            int rc = convert(source.c_str(), output, QV_GCC_TEMPLATE);
            EXPECT_TRUE(rc <= 0 && rc >= -6) << "round " << round << ": " << rc;
        }
    }
    EXPECT_GE(files, 20);
}
