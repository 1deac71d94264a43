/*
 * Tests that a model survives being written and read again. CheckRoundTrip picks the check for the
 * format; each check loads the bytes, turns the model into text, has it written, loads the result
 * and compares the two texts. Projects and groups go through a file in the given folder, the
 * settings store stays in memory. An empty result means either that the texts agree or that the
 * first load refused the input, while a refusal of the written result is a failure.
 */
#include "ModelRoundTrip.h"

#include "Project.h"
#include "ProjectGroup.h"
#include "RegistryStore.h"

#include <fstream>
#include <sstream>

namespace {

// Bytes made readable in a message: control characters and quotes escaped.
std::string Shown(std::string_view text) {
    std::string out = "\"";
    // The bytes are taken as unsigned, so those from 0x80 up are not mistaken for control
    // characters and c >> 4 stays within the 16 digits.
    for (unsigned char c : text) {
        // Escaping the backslash keeps different texts apart: a line feed becomes \x0a, while
        // those four characters typed out become \\x0a.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// This text is all that is compared, so a value missing here can be lost in writing without a
// check failing. Order counts too, as the entries are listed in the order the project returns
// them.
std::string DescribeProject(const TProject& project) {
    std::ostringstream out;
    out << "name " << Shown(project.GetName()) << "\ntype " << Shown(project.GetType()) << "\ntarget "
        << Shown(project.GetTargetName()) << ' ' << Shown(project.GetTargetType()) << "\ndefault configuration "
        << Shown(project.GetDefConfig()) << '\n';
    for (const auto& folder : project.GetFolders()) {
        // The pseudo-folder without files has no place the file could keep: the reader puts it last.
        if (folder->GetName() == NotInFolderName && folder->GetFiles().empty())
            continue;
        out << "folder " << Shown(folder->GetName()) << '\n';
        for (const auto& file : folder->GetFiles())
            out << "  file " << Shown(file->GetFileName()) << " at " << file->GetTopLine() << ' ' << file->GetCaretX()
                << ' ' << file->GetCaretY() << '\n';
    }
    for (const auto& bp : project.GetBreakpoints())
        out << "breakpoint " << Shown(bp->GetFileName()) << ' ' << bp->GetLine() << ' ' << Shown(bp->GetCondition())
            << '\n';
    for (const std::string& watch : project.GetWatches())
        out << "watch " << Shown(watch) << '\n';
    for (const auto& config : project.GetConfigs()) {
        std::string xml;
        config->ToXml(xml);
        out << "configuration " << Shown(xml) << '\n';
    }
    return out.str();
}

std::string DescribeGroup(const TProjectGroup& group) {
    std::string out = "active " + Shown(group.GetActiveProjectPath()) + "\n";
    for (const std::string& path : group.GetProjectPaths())
        out += "project " + Shown(path) + "\n";
    return out;
}

bool Store(const std::string& path, std::string_view bytes) {
    // Binary mode keeps line ends and NULs as given, and truncating removes the rest of a longer
    // file from an earlier run.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string Differs(const std::string& how, const std::string& first, const std::string& again) {
    return how + " does not read back the same.\nFirst read:\n" + first + "Read back:\n" + again;
}

// A project that the IDE opens: the model, or nothing when the reader refuses the file.
bool ReadProject(const std::string& path, const char* version, std::string& model) {
    TProject project("", path, version, false);
    // Both conditions are needed, since a damaged project is refused even when its error code is
    // 0. On refusal model keeps its old value.
    const bool taken = project.GetErrorCode() == 0 && !project.IsDamaged();
    if (taken)
        model = DescribeProject(project);
    project.Discard();
    return taken;
}

std::string CheckProject(std::string_view bytes, const std::string& folder, const char* version) {
    const std::string path = folder + "/p.qvp";
    // Each of the project's writers, from a fresh read of the input: the explicit save (the whole file) and the
    // final write (the head as read, and the working state).
    const std::pair<const char*, bool (*)(TProject&, const std::string&)> writers[] = {
        {"The explicit save", [](TProject& p, const std::string& file) { return p.SaveAs(file); }},
        {"The final write", [](TProject& p, const std::string&) { return p.Save(); }},
    };
    for (const auto& [how, write] : writers) {
        // The input is stored again for each writer, because the one before has written its own
        // result to the same path.
        if (!Store(path, bytes))
            return "the input cannot be stored in " + path;
        // Declared outside the block so that it outlives the project, which is gone before the
        // file is read back.
        std::string first;
        {
            TProject project("", path, version, false);
            if (project.GetErrorCode() != 0 || project.IsDamaged()) {
                project.Discard();
                // Input the reader refuses has no model to preserve, so it counts as passed, and
                // the second writer is not tried.
                return {};
            }
            // The description is taken before writing, so a change the writer makes to the model
            // in memory cannot slip into the text compared against.
            first = DescribeProject(project);
            if (!write(project, path))
                return std::string(how) + " failed";
            project.Discard();
        }
        std::string again;
        // The file now comes from the IDE's own writer, so here a refusal is an error.
        if (!ReadProject(path, version, again))
            return std::string(how) + " wrote a file that the reader refuses:\n" + first;
        if (again != first)
            return Differs(how, first, again);
    }
    return {};
}

std::string CheckGroup(std::string_view bytes, const std::string& folder) {
    const std::string path = folder + "/g.qvpg";
    if (!Store(path, bytes))
        return "the input cannot be stored in " + path;
    std::string first;
    {
        TProjectGroup group("g", path);
        if (group.GetErrorCode() != 0)
            return {};
        // Described while the group is still open; the block then ends before the written file is
        // read by a new group.
        first = DescribeGroup(group);
        // Closing writes the group's list back.
        if (!group.Close())
            return "closing the group did not write it";
    }
    TProjectGroup again("g", path);
    if (again.GetErrorCode() != 0)
        return "the group file written on closing is refused (" + std::to_string(again.GetErrorCode()) + "):\n" + first;
    const std::string second = DescribeGroup(again);
    return second == first ? std::string() : Differs("The group written on closing", first, second);
}

std::string CheckRegistry(std::string_view bytes) {
    // The store's text lists every key and value it holds, so two stores are the same when their texts are.
    TRegistryStore store;
    std::string error;
    if (!store.Load(bytes, "input.reg", error))
        return {};
    // The first text is compared with the second, not with the input, so input that is merely laid
    // out differently from the store's own text still passes.
    const std::string first = store.Text();
    TRegistryStore again;
    if (!again.Load(first, "written.reg", error))
        return "the written store is refused: " + error + "\n" + first;
    const std::string second = again.Text();
    return second == first ? std::string() : Differs("The settings store", first, second);
}

} // namespace

const char* CorpusFolder(TModelFormat format) {
    // Without a default case, compilers that warn about unhandled enumerators can point here when
    // a format is added. The return after the switch serves values outside the enumeration.
    switch (format) {
    case TModelFormat::ProjectXml:
        return "qvp";
    case TModelFormat::ProjectOld:
        return "qvp1";
    case TModelFormat::Group:
        return "qvpg";
    case TModelFormat::Registry:
        return "reg";
    }
    return "";
}

std::string CheckRoundTrip(TModelFormat format, std::string_view bytes, const std::string& folder) {
    // Both project formats share one check and differ only in the version passed on; the registry
    // check needs no folder.
    switch (format) {
    case TModelFormat::ProjectXml:
        return CheckProject(bytes, folder, "2.0");
    case TModelFormat::ProjectOld:
        return CheckProject(bytes, folder, "1.0");
    case TModelFormat::Group:
        return CheckGroup(bytes, folder);
    case TModelFormat::Registry:
        return CheckRegistry(bytes);
    }
    // An empty result reads as passed, so a new format without a case above would appear to
    // succeed without being checked.
    return {};
}
