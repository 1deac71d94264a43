// A stand-in project converter for the Project Conversion dialog's tests. What it does depends on the source's
// extension:
//   ".proj", ".dev"  write <source without extension>.qvp (a project without files) and hand back that path,
//            formed from the source as given (so a relative source gives a relative path);
//   ".work", ".sln"  write <source without extension>.qvpg (a group of one member, member.qvp) and the member;
//   ".partial" writes the same group, listing two further members as not converted (codes -1 and -2);
//   ".silent" returns 0 without writing anything or handing back a path;
//   other    -1, the code of a real converter for an extension it does not know.
// Built with STUB_FAIL_CODE, it answers every call with that code instead. With $QV_STUB_LOG set, each call
// appends "source|builder" to that file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef STUB_FAIL_CODE
#define STUB_FAIL_CODE 0
#endif

namespace {

bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::string ProjectText(const std::string& name) {
    return "<Project version=\"2.0\">\r\n<Name>" + name +
           "</Name>\r\n<Type>CUI</Type>\r\n<TargetType>exe</TargetType>\r\n<Folder name=\"Source Files\">\r\n"
           "</Folder>\r\n</Project>\r\n";
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int HandBack(char* outputPath, const std::string& path) {
    if (path.size() >= 260)
        return -3;
    std::memcpy(outputPath, path.c_str(), path.size() + 1);
    return 0;
}

void Log(const char* sourcePath, const char* builderPath) {
    const char* log = std::getenv("QV_STUB_LOG");
    if (!log)
        return;
    if (FILE* f = std::fopen(log, "ab")) {
        std::fprintf(f, "%s|%s\n", sourcePath, builderPath);
        std::fclose(f);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int Convert(const char* sourcePath, char* outputPath,
                                                              const char* builderPath) {
    Log(sourcePath, builderPath);
    if (STUB_FAIL_CODE != 0)
        return STUB_FAIL_CODE;
    const std::string source = sourcePath;
    const size_t dot = source.find_last_of('.');
    if (dot == std::string::npos || dot < source.size() - NameOf(source).size())
        return -1;
    const std::string stem = source.substr(0, dot), ext = source.substr(dot);
    if (ext == ".proj" || ext == ".dev") {
        if (!WriteText(stem + ".qvp", ProjectText(NameOf(stem))))
            return -3;
        return HandBack(outputPath, stem + ".qvp");
    }
    if (ext == ".silent")
        return 0;
    if (ext == ".work" || ext == ".sln" || ext == ".partial") {
        const std::string member = FolderOf(stem) + "member.qvp";
        const std::string notConverted = ext == ".partial"
                                             ? "\t<NotConverted result=\"-1\">gone/gone.dsp</NotConverted>\r\n"
                                               "\t<NotConverted result=\"-2\">bad.dsp</NotConverted>\r\n"
                                             : "";
        if (!WriteText(member, ProjectText("member")) ||
            !WriteText(stem + ".qvpg",
                       "<Projects version=\"2.0\">\r\n\t<Project active=\"1\">member.qvp</Project>\r\n" + notConverted +
                           "</Projects>\r\n"))
            return -3;
        return HandBack(outputPath, stem + ".qvpg");
    }
    return -1;
}
