// member_completion_bench [file|project|std|all]: member completion after "." with the real parser library.
//   file: a generated 5,000-line file whose last line asks for the members of a variable. Timed: the parser
//         query to the sorted member list, and "." typed into an offscreen editor to the member list painted
//         (goal < 50 ms), first and repeated.
//   project: a generated 1,000-file project whose open file takes the type from a header; the project parsed
//         first, then "." typed to the list painted (goal < 100 ms), first and repeated.
//   std: a new Console C++ project as a user's first start and New Project make it (the shipped GCC configuration
//         completed by Auto-detect, then copied into the project), its file asking for the members of a
//         std::string. Timed: the file opened to the first member list painted, the parse of the standard headers
//         included (goal < 1 s), then "." typed again (goal < 50 ms). Not beside clangd.
// Beside each, clangd's completion at the same place through a small LSP client (compile_commands.json written
// here; no background index, no limit on the results, the first answer waiting for its parser), first and repeated;
// without clangd, readtags' member lookup in a tags file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "CodeIntel.h"
#include "CodeIntelTestHost.h"
#include "CompilerAutoDetect.h"
#include "CompletionModel.h"
#include "CreateProjectModel.h"
#include "CurrentBuilder.h"
#include "EditorForm.h"
#include "HintText.h"
#include "Project.h"
#include "ProjectType.h"
#include "ScopeBar.h"
#include "SourceParser.h"
#include "SymbolPanel.h"
#include "TempDir.h"
#include "WizardOutput.h"

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string TargetType() {
    std::string text = "struct Target {\n";
    for (int i = 0; i < 200; ++i)
        text += "    int field" + std::to_string(i) + ";\n    void Method" + std::to_string(i) + "(int a, int b);\n";
    return text + "};\n";
}

// The file of the first case: the type, fillers to 5,000 lines, and "t" at the start of the next-to-last line's
// text (the benchmark types the ".").
std::string LargeFile() {
    std::string text = TargetType();
    for (int i = 0; i < 4594; ++i)
        text += "int Filler" + std::to_string(i) + "(int x) { return x + " + std::to_string(i) + "; }\n";
    return text + "int main() {\n    Target t;\n    t\n}\n";
}

// The parser's answer to the library's query, without widgets.
void LibraryQuery(const std::string& file) {
    TSourceParser parser;
    if (parser.Load(QV_SYMPARSE_LIB) != 1) {
        std::fprintf(stderr, "cannot load the parser library\n");
        return;
    }
    int stop = 0;
    parser.InitSymParseDll(&stop, 0);
    const int option = parser.NewOption();
    const int handle = parser.Parse(file.c_str(), option, 1);
    std::ifstream in(file);
    QStringList lines;
    for (std::string line; std::getline(in, line);)
        lines << QString::fromStdString(line);
    const int line = static_cast<int>(lines.size()) - 1;
    lines[line - 1] += u'.';
    for (int round = 0; round < 2; ++round) {
        const auto start = TClock::now();
        const int end = MemberHostEnd(lines[line - 1], 7);
        const THostExpression host = GetHostExpression(lines, end, line);
        std::vector<char> buffer(61440);
        const int found = parser.GetMembersByHostName(handle, (host.Text + ";").toUtf8().constData(), host.Line,
                                                      host.Column, buffer.data(), int(buffer.size()));
        buffer.back() = '\0';
        const auto entries = FillMemberEntries(ReadMemberRecords(buffer.data()), QString(), 127);
        std::printf("  library query to sorted list, %s: %.2f ms (%d answered, %zu listed)\n",
                    round == 0 ? "first" : "repeated", Ms(TClock::now() - start), found, entries.size());
    }
    parser.DeleteOption(option);
    parser.Free();
}

// Paints of a widget, with the time of the last one.
class TPaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = TClock::now();
        return QObject::eventFilter(watched, event);
    }
    std::optional<TClock::time_point> painted;
};

// "." typed behind the variable on the given line of the open editor, to the member list painted; -1 when no
// list painted within ten seconds. listed: the list's rows.
double KeyToPaint(TEditorForm& editor, TScopeBar& bar, int line, int column, int& listed) {
    editor.SynEditor->SetCaretXY({column, line});
    TPaintWatch watch;
    bar.ScopeList->viewport()->installEventFilter(&watch);
    const auto start = TClock::now();
    QTest::keyClick(editor.SynEditor, '.');
    while (!watch.painted && Ms(TClock::now() - start) < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    bar.ScopeList->viewport()->removeEventFilter(&watch);
    const double ms = watch.painted ? Ms(*watch.painted - start) : -1;
    listed = bar.ScopeList->count();
    // Back to the text before the ".", list closed.
    QTest::keyClick(editor.SynEditor, Qt::Key_Escape);
    QTest::keyClick(editor.SynEditor, Qt::Key_Backspace);
    QApplication::processEvents();
    return listed > 0 ? ms : -1;
}

// An offscreen editor for the file, the host's active one, before the file is loaded.
TEditorForm* ShowEditor(TCodeIntelTestHost& host, const std::string& file) {
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    editor->SetCppSource(1);
    editor->SetFileName(file);
    editor->resize(900, 700);
    editor->show();
    host.active = editor;
    return editor;
}

void CloseEditor(TCodeIntelTestHost& host, TEditorForm* editor) {
    host.editors.clear();
    host.active = nullptr;
    delete editor;
}

// An offscreen editor on the file, parsed; after it the key-to-paint rounds.
void EditorRounds(TCodeIntelTestHost& host, TCodeIntel& intel, const std::string& file, int line, int column,
                  double goal) {
    TEditorForm* editor = ShowEditor(host, file);
    editor->LoadFile(file);
    intel.WaitUntilIdle();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    TScopeBar& bar = *intel.PanelOf(editor)->ScopeBar;
    for (int round = 0; round < 3; ++round) {
        int listed = 0;
        const double ms = KeyToPaint(*editor, bar, line, column, listed);
        std::printf("  \".\" typed to member list painted, %s: %.2f ms (%d listed; goal < %.0f ms)%s\n",
                    round == 0 ? "first" : "repeated", ms, listed, goal, ms < 0 ? " NO LIST" : "");
    }
    CloseEditor(host, editor);
}

// A minimal LSP client over clangd's standard input and output.
class TLspClient {
public:
    bool Start(const QString& root) {
        process.setProgram("clangd");
        process.setArguments({"--background-index=false", "--log=error", "--pch-storage=memory", "--limit-results=0",
                              "--completion-parse=always"});
        process.setWorkingDirectory(root);
        process.start();
        if (!process.waitForStarted(5000))
            return false;
        QJsonObject params{{"processId", QJsonValue::Null}, {"rootUri", Uri(root)}, {"capabilities", QJsonObject{}}};
        if (!Request("initialize", params))
            return false;
        Notify("initialized", QJsonObject{});
        return true;
    }
    ~TLspClient() {
        if (process.state() == QProcess::NotRunning)
            return;
        Request("shutdown", QJsonValue::Null);
        Notify("exit", QJsonValue::Null);
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }
    static QString Uri(const QString& path) { return "file://" + path; }
    void Open(const QString& path) {
        std::ifstream in(path.toStdString());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Notify("textDocument/didOpen",
               QJsonObject{{"textDocument", QJsonObject{{"uri", Uri(path)},
                                                        {"languageId", "cpp"},
                                                        {"version", 1},
                                                        {"text", QString::fromStdString(text)}}}});
    }
    // The number of completion items at the 0-based line and character; -1 when clangd gave no answer.
    int Complete(const QString& path, int line, int character) {
        const auto result =
            Request("textDocument/completion",
                    QJsonObject{{"textDocument", QJsonObject{{"uri", Uri(path)}}},
                                {"position", QJsonObject{{"line", line}, {"character", character}}},
                                {"context", QJsonObject{{"triggerKind", 2}, {"triggerCharacter", "."}}}});
        if (!result)
            return -1;
        if (result->isArray())
            return static_cast<int>(result->toArray().size());
        return static_cast<int>(result->toObject().value("items").toArray().size());
    }

private:
    void Send(const QJsonObject& message) {
        const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
        process.write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        process.waitForBytesWritten(5000);
    }
    void Notify(const QString& method, const QJsonValue& params) {
        Send(QJsonObject{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }
    // The result of a request; nothing on an error, or when no answer came within a minute.
    std::optional<QJsonValue> Request(const QString& method, const QJsonValue& params) {
        const int id = ++lastId;
        Send(QJsonObject{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        const auto start = TClock::now();
        while (Ms(TClock::now() - start) < 60000) {
            while (const auto message = Take()) {
                if (message->contains("method") && message->contains("id")) {
                    // A request of the server's: answered empty.
                    Send(QJsonObject{{"jsonrpc", "2.0"}, {"id", message->value("id")}, {"result", QJsonValue::Null}});
                    continue;
                }
                if (message->value("id").toInt() != id)
                    continue;
                if (message->contains("error"))
                    return std::nullopt;
                return message->value("result");
            }
            if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning)
                return std::nullopt;
            buffer += process.readAllStandardOutput();
        }
        return std::nullopt;
    }
    // One whole message from the buffer.
    std::optional<QJsonObject> Take() {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return std::nullopt;
        const qsizetype at = buffer.indexOf("Content-Length: ");
        if (at < 0 || at > headerEnd)
            return std::nullopt;
        const qsizetype lineEnd = buffer.indexOf("\r\n", at);
        const qsizetype length = buffer.mid(at + 16, lineEnd - at - 16).trimmed().toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return std::nullopt;
        const QByteArray body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        return QJsonDocument::fromJson(body).object();
    }

    QProcess process;
    QByteArray buffer;
    int lastId = 0;
};

void WriteCompileCommands(const std::string& folder, const std::vector<std::string>& files) {
    QJsonArray commands;
    for (const std::string& f : files)
        commands.append(QJsonObject{{"directory", QString::fromStdString(folder)},
                                    {"file", QString::fromStdString(f)},
                                    {"command", QString::fromStdString("c++ -std=c++17 -c " + f)}});
    std::ofstream(folder + "/compile_commands.json") << QJsonDocument(commands).toJson().toStdString();
}

// clangd's completion at the 0-based place, first and repeated; readtags' member lookup without clangd.
void Beside(const std::string& folder, const std::string& file, int line, int character) {
    if (QStandardPaths::findExecutable("clangd").isEmpty()) {
        if (QStandardPaths::findExecutable("readtags").isEmpty() || QStandardPaths::findExecutable("ctags").isEmpty()) {
            std::printf("  neither clangd nor readtags is installed: nothing to compare\n");
            return;
        }
        const std::string tags = folder + "/tags";
        const auto start = TClock::now();
        const std::string command = "ctags -R --fields=+s -f " + tags + " " + folder + " && readtags -t " + tags +
                                    " -Q '(eq? $scope-name \"Target\")' -l > /dev/null";
        const int status = std::system(command.c_str());
        std::printf("  clangd is not installed; ctags and readtags' member lookup: %.1f ms%s\n",
                    Ms(TClock::now() - start), status == 0 ? "" : " (failed)");
        return;
    }
    TLspClient clangd;
    const auto started = TClock::now();
    if (!clangd.Start(QString::fromStdString(folder))) {
        std::printf("  clangd did not start\n");
        return;
    }
    std::printf("  clangd started and initialized in %.0f ms\n", Ms(TClock::now() - started));
    const QString path = QString::fromStdString(file);
    clangd.Open(path);
    for (int round = 0; round < 3; ++round) {
        const auto start = TClock::now();
        const int items = clangd.Complete(path, line, character);
        std::printf("  clangd completion, %s: %.2f ms (%d items)\n", round == 0 ? "first" : "repeated",
                    Ms(TClock::now() - start), items);
    }
}

int FileCase(TTempDir& dir) {
    const std::string folder = dir / "file";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/big.cpp";
    const std::string text = LargeFile();
    std::ofstream(file) << text;
    // The variable stands on the next-to-last line.
    const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    std::printf("file: a generated 5,000-line file\n");
    LibraryQuery(file);
    TCodeIntelTestHost host;
    host.options.MemberListContent = 127;
    {
        TCodeIntel intel(host, QV_SYMPARSE_LIB);
        host.queue = &intel;
        intel.HighlighterFound();
        EditorRounds(host, intel, file, line, 6, 50);
        host.queue = nullptr;
    }
    // The text with the "." written, as clangd is asked for it.
    std::ofstream(file) << std::string(text).insert(text.size() - 3, ".");
    WriteCompileCommands(folder, {file});
    Beside(folder, file, line - 1, 6);
    return 0;
}

int ProjectCase(TTempDir& dir) {
    const std::string folder = dir / "project";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    std::ofstream(folder + "/target.h") << "#pragma once\n" << TargetType();
    for (int i = 0; i < 999; ++i) {
        files.push_back(folder + "/unit" + std::to_string(i) + ".cpp");
        std::ofstream out(files.back());
        out << "namespace unit" << i << " {\nstruct Local { int a, b; };\n";
        for (int k = 0; k < 20; ++k)
            out << "int Work" << k << "(Local& l) { return l.a * " << k << " + l.b; }\n";
        out << "}\n";
    }
    const std::string main = folder + "/main.cpp";
    std::ofstream(main) << "#include \"target.h\"\nint main() {\n    Target t;\n    t\n}\n";
    files.push_back(main);
    std::printf("project: 1,000 files, the type in a header of the project\n");
    TCodeIntelTestHost host;
    host.options.MemberListContent = 127;
    {
        TCodeIntel intel(host, QV_SYMPARSE_LIB);
        host.queue = &intel;
        intel.HighlighterFound();
        const auto start = TClock::now();
        for (const std::string& f : files)
            intel.ParseFile(f);
        intel.WaitUntilIdle();
        const double seconds = Ms(TClock::now() - start) / 1000;
        const char* scopes = intel.Parser().GetAllScopeEntries(1);
        const std::string all = scopes ? scopes : "";
        intel.Parser().GetAllScopeEntries(0);
        std::printf("  project parsed in %.2f s (%zu scopes known)\n", seconds,
                    static_cast<size_t>(std::count(all.begin(), all.end(), '\n')));
        EditorRounds(host, intel, main, 4, 6, 100);
        host.queue = nullptr;
    }
    std::ofstream(main) << "#include \"target.h\"\nint main() {\n    Target t;\n    t.\n}\n";
    WriteCompileCommands(folder, files);
    Beside(folder, main, 3, 6);
    return 0;
}

const char* Verdict(double ms, double goal) {
    return ms < 0 ? "NO LIST" : ms < goal ? "met" : "MISSED";
}

// The include folders of a new Console C++ project in a first start's installation; empty when none is made.
std::vector<std::string> NewProjectIncludeFolders(TTempDir& dir, std::string& mainFile) {
    const std::string install = dir / "std/install";
    std::filesystem::create_directories(install + "/config");
    std::filesystem::create_directories(install + "/templates");
    std::filesystem::copy_file(std::string(QV_DATA_DIR) + "/config/GCC.cfg", install + "/config/GCC.cfg");
    const std::string templateFile = install + "/templates/ConsoleCpp.cpt";
    std::filesystem::copy_file(std::string(QV_DATA_DIR) + "/templates/ConsoleCpp.cpt", templateFile);
    const auto start = TClock::now();
    const bool completed = CompleteConfigurationFiles(install + "/config", dir / "std/registry.reg").size() == 1;
    std::printf("  the first start's Auto-detect of the GCC configuration: %.0f ms%s\n", Ms(TClock::now() - start),
                completed ? "" : " (NOTHING FOUND)");
    QVPrjType prjType;
    if (!prjType.Open(templateFile.c_str()))
        return {};
    TCreateProjectModel wizard(prjType, install, templateFile);
    wizard.ProjectName = "first";
    wizard.Location = dir / "std/projects/first";
    wizard.CollectControls();
    wizard.ScanConfigurations();
    const TFinishResult made = FinishProject(
        wizard, "", [](int, const std::string& text, int) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (made.ModalResult != FinishOk)
        return {};
    TProject project("", made.ProjectFile, "2.0", false);
    std::vector<std::string> folders;
    if (const TBuilderFile* builder = GetCurrentBuilder(&project, nullptr))
        for (int i = 0; i < builder->GetIncPaths().GetPathCount(); ++i)
            folders.push_back(GetIncludePath(builder->GetIncPaths(), i, install));
    mainFile = made.ProjectFolder + "first.cpp";
    return folders;
}

int StdStringCase(TTempDir& dir) {
    std::printf("std: a new Console C++ project, the members of a std::string\n");
    std::string file;
    TCodeIntelTestHost host;
    host.options.MemberListContent = 127;
    host.folders = NewProjectIncludeFolders(dir, file);
    std::printf("  the new project names %zu include folders\n", host.folders.size());
    if (host.folders.empty())
        return 1;
    std::ofstream(file) << "#include <iostream>\n#include <string>\n\nint main()\n{\n    std::string s;\n    s\n"
                           "    return 0;\n}\n";
    int status = 0;
    {
        TCodeIntel intel(host, QV_SYMPARSE_LIB);
        host.queue = &intel;
        intel.HighlighterFound();
        TEditorForm* editor = ShowEditor(host, file);
        const auto start = TClock::now();
        editor->LoadFile(file);
        intel.WaitUntilIdle();
        const double parse = Ms(TClock::now() - start);
        TScopeBar& bar = *intel.PanelOf(editor)->ScopeBar;
        for (int round = 0; round < 4; ++round) {
            int listed = 0;
            const double key = KeyToPaint(*editor, bar, 7, 6, listed);
            bool members = false;
            for (int i = 0; i < bar.ScopeList->count(); ++i)
                members |= bar.ScopeList->item(i)->text().startsWith("c_str");
            if (round == 0) {
                const double first = key < 0 ? -1 : parse + key;
                std::printf("  first member list: file opened to list painted %.0f ms (parse with the standard headers "
                            "%.0f ms, \".\" to list %.1f ms); %d listed%s; goal < 1000 ms: %s\n",
                            first, parse, key, listed, members ? ", c_str among them" : ", NO c_str",
                            members ? Verdict(first, 1000) : "MISSED");
                status |= first < 0 || !members;
            } else {
                std::printf("  \".\" typed again to member list painted: %.1f ms (%d listed); goal < 50 ms: %s\n", key,
                            listed, Verdict(key, 50));
            }
        }
        CloseEditor(host, editor);
        host.queue = nullptr;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "all";
    TTempDir dir;
    int status = 0;
    if (mode == "file" || mode == "all")
        status |= FileCase(dir);
    if (mode == "project" || mode == "all")
        status |= ProjectCase(dir);
    if (mode == "std" || mode == "all")
        status |= StdStringCase(dir);
    return status;
}
