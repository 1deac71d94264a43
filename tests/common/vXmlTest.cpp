/*
 * Exercises a small XML dialect from text to tree and back. A parser turns text or a file into
 * nodes linked by child and sibling pointers, or stops with an error code; the tests then search,
 * change, write, prune and free such trees. Texts are kept as they stood in the source and decoded
 * when an accessor asks for them, so many checks tell the stored form from the decoded one. Trees
 * from a parser belong to it, while trees built by hand are freed by the test.
 */
#include "vXml.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// A compact picture of a tree with the stored texts: name[attr=value,...]="text"{children} siblings.
std::string Dump(const vXMLNode* node) {
    // Siblings are walked in a loop and children by recursion, so the depth of the tree sets the
    // stack use. A null node gives an empty string.
    std::string out;
    for (const vXMLNode* n = node; n; n = n->sibling) {
        if (n != node)
            out += ' ';
        out += n->StoredName();
        const vXMLProperty& attrs = n->Attributes();
        for (int i = 0; i < attrs.Count(); ++i) {
            out += i == 0 ? '[' : ',';
            out.append(attrs.Name(i)).append("=").append(attrs.Value(i));
            if (i + 1 == attrs.Count())
                out += ']';
        }
        // Reads the stored text, because GetValue decodes in place and would change the tree while
        // picturing it.
        if (!n->StoredValue().empty())
            out += "=\"" + n->StoredValue() + "\"";
        // A child without name or text still prints its braces, which is how "a{}" shows a
        // placeholder node.
        if (n->child)
            out += "{" + Dump(n->child) + "}";
    }
    return out;
}

// The text is a std::string so that a case can contain a NUL. For a failing case the tree stays
// empty and is not compared.
struct TParseCase {
    const char* what;
    std::string text;
    std::string tree; // Dump of the root when the parse succeeds
    int error;        // expected error code, 0 for success
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TParseCase.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const TParseCase& c, std::ostream* os) {
    *os << c.what;
}

// Markup starting with "<?" or "<-" is skipped up to its '>', but "<!--" is read as an element
// name. So "<!--c--><a></a>" opens an element "!--c--" that is never closed, and the text ends
// after its child: 170. Codes by cause: 100 skipped markup without '>', 110 broken or empty tag,
// 120 end inside content, 130 wrong closing name, 140 attribute without '=', 150 no value, 160
// open quote, 170 end after children.
const TParseCase parseCases[] = {
    {"quoted and bare attributes, text, short and long children", "<a x=\"1\" y=2>hi<b/><c>t</c></a>",
     "a[x=1,y=2]=\"hi\"{b c=\"t\"}", 0},
    {"xml declaration skipped", "<?xml version=\"1.0\"?>\n<a/>", "a", 0},
    {"dash markup skipped", "<-x-><a/>", "a", 0},
    {"comment with words is an element with a bare attribute", "<!-- a comment --><a/>", "", 140},
    {"comment without blanks inside an element", "<a><!--c--></a>", "", 130},
    {"comment without blanks before the root", "<!--c--><a></a>", "", 170},
    {"closing name compared by case", "<a></A>", "", 130},
    {"closing name trimmed", "<a>x</a >", "a=\"x\"", 0},
    {"escaped angle bracket stays in the text", "<a>1 ^< 2</a>", "a=\"1 ^< 2\"", 0},
    {"escaped '>' inside a head", "<a x=\"^>\">t</a>", "a[x=^>]=\"t\"", 0},
    {"carriage return stays in the name", "<a\r\nx=\"1\">t</a>", "", 130},
    {"tab and line feed separate attributes", "<a\tx=\"1\"\ny=\"2\"/>", "a[x=1,y=2]", 0},
    {"a line feed does not end a bare value", "<a x=1\ny=2/>", "a[x=1\ny=2]", 0},
    {"blanks around attribute names dropped", "<a  x = \"1\"   y=\"2\" />", "a[x=1,y=2]", 0},
    {"duplicates and order kept", "<a y=2 x=1 y=3/>", "a[y=2,x=1,y=3]", 0},
    {"two top-level elements", "<a/><b>t</b>", "a b=\"t\"", 0},
    {"stray closing tag ends the parse", "<a/></x><b/>", "a", 0},
    {"only a declaration", "<?xml version=\"1.0\"?>", "", 0},
    {"only blanks", " \r\n\t ", "", 0},
    {"content of only skipped markup keeps a placeholder child", "<a>x<?pi?></a>", "a=\"x\"{}", 0},
    {"text after a child dropped", "<a>x<b/>y<c/>z</a>", "a=\"x\"{b c}", 0},
    {"text trimmed", "<a>\n\t  x y \r\n</a>", "a=\"x y\"", 0},
    {"deeper nesting", "<a><b><c>1</c><d/></b><e>2</e></a><f/>", "a{b{c=\"1\" d} e=\"2\"} f", 0},
    {"entities stored undecoded", "<a x=\"&lt;\">&amp;</a>", "a[x=&lt;]=\"&amp;\"", 0},
    {"a NUL ends the text", std::string("<a/>\0<b/>", 9), "a", 0},
    {"declaration without '>'", "<?xml version", "", 100},
    {"dash markup without '>'", "<a/><-", "", 100},
    {"tag without '>'", "<a x=\"1\"", "", 110},
    {"empty tag", "<>", "", 110},
    {"empty short tag", "<a>< /></a>", "", 110},
    {"closing tag without '>'", "<a>x</a", "", 110},
    {"closing tag after children without '>'", "<a><b/></a", "", 110},
    {"text ends inside content", "<a>text", "", 120},
    {"attribute without '='", "<a x>t</a>", "", 140},
    {"nothing after '='", "<a x= />", "", 150},
    {"unclosed quote", "<a x=\"1/>", "", 160},
    {"text ends after children", "<a><b/>", "", 170},
    {"text ends after nested children", "<a><b><c></c>", "", 170},
};

// Adds nothing to the base; it gives the cases below a suite of their own.
class VxmlParseCases : public testing::TestWithParam<TParseCase> {};

TEST_P(VxmlParseCases, TreeOrError) {
    const TParseCase& c = GetParam();
    vXMLParser parser;
    bool ok = parser.ParseText(c.text);
    EXPECT_EQ(parser.ErrorCode(), c.error) << c.what;
    EXPECT_EQ(ok, c.error == 0) << c.what;
    // A root is expected in every case, failures included. When the text has no element, the root
    // is a nameless node, which Dump pictures as an empty string.
    ASSERT_NE(parser.RootNode(), nullptr) << c.what;
    if (c.error == 0) {
        EXPECT_EQ(Dump(parser.RootNode()), c.tree) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Vxml, VxmlParseCases, testing::ValuesIn(parseCases),
                         [](const testing::TestParamInfo<TParseCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used and the description is printed on failure instead.
                             return "case" + std::to_string(info.index);
                         });

// Name, attribute name, value and text are each far longer than a usual fixed buffer, and each
// must come back whole. The path lookup has to cope with the long name too.
TEST(Vxml, NoFixedLimitsOnLengths) {
    std::string longName(2000, 'n');
    std::string longAttr(1000, 'k');
    std::string longText(200000, 't');
    std::string longValue(100000, 'v');
    std::string text = "<" + longName + " " + longAttr + "=\"" + longValue + "\">" + longText + "</" + longName + ">";
    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText(text));
    vXMLNode* root = parser.RootNode();
    EXPECT_EQ(root->StoredName(), longName);
    EXPECT_EQ(root->StoredValue(), longText);
    std::string value;
    ASSERT_TRUE(root->GetAttribute(longAttr.c_str(), value));
    EXPECT_EQ(value, longValue);
    EXPECT_EQ(root->FindPath("/" + longName), root);
}

// Parsing, walking and freeing must all manage 200000 levels without a stack frame per level. Dump
// recurses into children, so it can't be used here.
TEST(Vxml, HostileNestingNeitherOverflowsNorLeaks) {
    const int depth = 200000;
    std::string open, close;
    for (int i = 0; i < depth; ++i)
        open += "<e>";
    for (int i = 0; i < depth; ++i)
        close += "</e>";

    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText(open + "x" + close));
    int levels = 0;
    const vXMLNode* n = parser.RootNode();
    for (; n->child; n = n->child)
        ++levels;
    // Counts the links between levels, not the levels: three nested elements would give two.
    EXPECT_EQ(levels, depth - 1);
    EXPECT_EQ(n->StoredValue(), "x");

    // After the last "<e>" the parser still waits for content, hence 120. In the next call the
    // innermost element is closed, so the text ends after a child of its parent, hence 170.
    EXPECT_FALSE(parser.ParseText(open));
    EXPECT_EQ(parser.ErrorCode(), 120);
    EXPECT_FALSE(parser.ParseText(open + "x</e>"));
    EXPECT_EQ(parser.ErrorCode(), 170);
}

TEST(Vxml, LongSiblingChainsAreWalkedWithoutRecursion) {
    std::string text = "<r>";
    for (int i = 0; i < 300000; ++i)
        text += "<f/>";
    text += "</r>";
    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText(text));
    EXPECT_EQ(parser.RootNode()->GetChildCount(), 300000);
    std::string written;
    WriteNodeTree(parser.RootNode(), written, 0);
    // "<r>" and its line end take 4 bytes, "</r>" and its line end 5. Each child takes 12: four
    // blanks, "<f></f>" with 7, and a line end.
    EXPECT_EQ(written.size(), 4u + 300000u * 12u + 5u);
}

// Records each call and lets the parse stop.
struct TRecordingHandler : vXMLErrorHandler {
    // A list rather than a single value, so that a second call for the same parse would show.
    std::vector<int> codes;
    int line = -1;
    int column = -1;
    void OnError(vXMLParser* parser, int code) override {
        codes.push_back(code);
        // The position is taken during the call, while the parser stands at the error.
        line = parser->Line();
        column = parser->Column();
    }
};

TEST(Vxml, ErrorHandlerIsToldOnceAndTheParseStops) {
    // Declared before the parser and so destroyed after it; the parser is given only a pointer.
    TRecordingHandler handler;
    vXMLParser parser;
    parser.SetErrorHandler(&handler);
    EXPECT_FALSE(parser.ParseText("<a>\n  <b x>\n</a><?never"));
    EXPECT_EQ(handler.codes, std::vector<int>{140});
    EXPECT_EQ(parser.ErrorCode(), 140);
    // Lines and columns count from zero. In "  <b x>" the attribute name stands at column 5, and
    // the missing '=' is noticed at the '>' in column 6. The unclosed "<?never" would add code 100
    // if parsing went on.
    EXPECT_EQ(handler.line, 1);
    EXPECT_EQ(handler.column, 6);
}

// The bare attribute of "c" stops the parse, yet "a" and its finished child "b" can still be
// reached. Clear drops the tree and the error code together.
TEST(Vxml, FailedParseKeepsTheTreeBuiltSoFar) {
    vXMLParser parser;
    EXPECT_FALSE(parser.ParseText("<a><b/><c x>"));
    ASSERT_NE(parser.RootNode(), nullptr);
    EXPECT_EQ(parser.RootNode()->StoredName(), "a");
    ASSERT_NE(parser.RootNode()->child, nullptr);
    EXPECT_EQ(parser.RootNode()->child->StoredName(), "b");
    parser.Clear();
    EXPECT_EQ(parser.RootNode(), nullptr);
    EXPECT_EQ(parser.ErrorCode(), 0);
}

TEST(Vxml, SecondParseReplacesTheFirst) {
    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText("<a><x/></a>"));
    EXPECT_FALSE(parser.ParseText("<b>"));
    EXPECT_EQ(parser.ErrorCode(), 120);
    ASSERT_TRUE(parser.ParseText("<c/>"));
    EXPECT_EQ(parser.ErrorCode(), 0);
    // Neither the first tree nor what the failed parse had begun may show up beside "c".
    EXPECT_EQ(Dump(parser.RootNode()), "c");
}

class VxmlPaths : public testing::Test {
protected:
    // The document has two top-level "Project" elements, to show which one a search takes, and an
    // "Empty" element whose skipped markup leaves a nameless placeholder child.
    void SetUp() override {
        ASSERT_TRUE(doc.LoadText("<Project version=\"2.0\"><Files><File>x</File><File>y</File></Files>"
                                 "<Empty><?pi?></Empty></Project><Other>o</Other><Project>second</Project>"));
    }
    vXML doc;
};

TEST_F(VxmlPaths, FindPath) {
    vXMLNode* root = doc.Root();
    vXMLNode* files = root->child;
    // A leading slash is optional, and names are compared by case. A slash at the end adds an
    // empty last segment, which matches only a nameless node. So "Project/Empty/" finds the
    // placeholder, while "Other/" and "Project/Files/" find nothing.
    struct TCase {
        const char* path;
        vXMLNode* expected;
    } cases[] = {
        {"/Project/Files", files},
        {"Project/Files", files},
        {"Project", root},
        {"Other", root->sibling},
        {"Other/", nullptr},
        {"Files", nullptr},
        {"Project/Files/", nullptr},
        {"Project//Files", nullptr},
        {"", nullptr},
        {"project", nullptr},
        {"Project/Files/File", files->child},
        {"Project/Empty/", files->sibling->child},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(doc.FindPath(c.path), c.expected) << c.path;
    // The search starts at the node it is called on and goes on through its later siblings, so
    // from "Other" it meets the second "Project".
    EXPECT_EQ(root->sibling->FindPath("Project")->StoredValue(), "second");
}

TEST_F(VxmlPaths, ChildrenAndValues) {
    vXMLNode* files = doc.FindPath("Project/Files");
    EXPECT_EQ(files->GetChildCount(), 2);
    EXPECT_EQ(files->GetChild(1)->GetValue(), "y");
    // An index past the end or below zero gives null instead of a node.
    EXPECT_EQ(files->GetChild(2), nullptr);
    EXPECT_EQ(files->GetChild(-1), nullptr);
    EXPECT_EQ(files->FindChild("File"), files->child);
    EXPECT_EQ(files->child->FindChild("File"), nullptr);
    // The placeholder left by skipped markup counts as a child.
    EXPECT_EQ(doc.FindPath("Project/Empty")->GetChildCount(), 1);

    EXPECT_EQ(doc.GetValue("Project/Files/File"), "x");
    // GetValue returns a reference into the node, so an assignment changes the tree itself.
    doc.GetValue("Project/Files/File") = "changed";
    EXPECT_EQ(files->child->StoredValue(), "changed");

    std::string& missing = doc.GetValue("Project/Nothing");
    EXPECT_EQ(missing, "");
    // A failed lookup also returns a writable reference. What a caller writes there must not turn
    // up in the next failed lookup.
    missing = "scribbled";
    EXPECT_EQ(doc.GetValue("Nothing"), "");

    // A document that was never loaded has no root, and lookups in it must still answer.
    vXML empty;
    EXPECT_EQ(empty.Root(), nullptr);
    EXPECT_EQ(empty.FindPath("Project"), nullptr);
    EXPECT_EQ(empty.GetValue("Project"), "");
}

// The result is 1 when a slash ended the segment and 0 when the path ended. The position moves
// past the slash, so "a/b" gives "a" with 1 and position 2, then "b" with 0 and position 3. That
// is how a trailing slash is told from a plain end.
TEST(Vxml, NextPathSegment) {
    struct TCase {
        const char* path;
        size_t pos;
        const char* segment;
        int result;
        size_t nextPos;
    } cases[] = {
        {"a/b", 0, "a", 1, 2}, {"a/b", 2, "b", 0, 3}, {"/", 0, "", 1, 1}, {"", 0, "", 0, 0}, {"a/", 2, "", 0, 2},
    };
    for (const TCase& c : cases) {
        size_t pos = c.pos;
        // Filled beforehand to prove that an empty segment overwrites the old content.
        std::string segment = "old";
        EXPECT_EQ(NextPathSegment(c.path, pos, segment), c.result) << c.path << " @" << c.pos;
        EXPECT_EQ(segment, c.segment) << c.path << " @" << c.pos;
        EXPECT_EQ(pos, c.nextPos) << c.path << " @" << c.pos;
    }
}

// Decoding is a single pass: "&amp;lt;" becomes "&lt;" and is not decoded further. Only the four
// entities for angle brackets, double quote and ampersand are known; "&apos;", numeric references
// and an "&amp" without its semicolon stay as they are.
TEST(Vxml, EntityCodec) {
    struct TCase {
        const char* stored;
        const char* decoded;
    } decodes[] = {
        {"a &amp;lt; b", "a &lt; b"}, {"&amp;amp;", "&amp;"},  {"&lt;&gt;&quot;&amp;", "<>\"&"},
        {"x &gt; y", "x > y"},        {"&&lt;&amp", "&<&amp"}, {"&apos; &#60; & &am;", "&apos; &#60; & &am;"},
        {"plain", "plain"},
    };
    for (const TCase& c : decodes) {
        std::string s = c.stored;
        XmlDecode(s);
        EXPECT_EQ(s, c.decoded) << c.stored;
    }

    // A single quote is left alone. An ampersand is encoded even where it already begins an
    // entity, which is what makes the way back exact.
    struct TEncode {
        const char* text;
        const char* encoded;
    } encodes[] = {
        {"a & <b> \"c\" 'd'", "a &amp; &lt;b&gt; &quot;c&quot; 'd'"},
        {"&lt;", "&amp;lt;"},
        {"plain", "plain"},
    };
    for (const TEncode& c : encodes) {
        std::string s = c.text;
        XmlEncode(s);
        EXPECT_EQ(s, c.encoded) << c.text;
        XmlDecode(s);
        EXPECT_EQ(s, c.text) << "round trip of " << c.text;
    }
}

TEST(Vxml, AccessorsDecode) {
    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText("<n&amp;m a=\"a &amp;lt; b\" a=\"second\" e=\"\">x &gt; y &amp;lt;</n&amp;m>"));
    vXMLNode* root = parser.RootNode();

    std::string value = "untouched";
    EXPECT_FALSE(root->GetAttribute("A", value));
    // A failed lookup leaves the caller's string as it was, so a default can be set before the
    // call.
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(root->GetAttribute("a", value));
    EXPECT_EQ(value, "a &lt; b");
    EXPECT_TRUE(root->FindProperty("e", value));
    EXPECT_EQ(value, "");
    // Attributes are decoded into the caller's string and the stored text is kept, unlike element
    // names and values, which are replaced by their decoded form.
    EXPECT_EQ(root->Attributes().Value(0), "a &amp;lt; b");

    // Decoded in place, once: a second call must not decode the result again.
    EXPECT_EQ(root->GetValue(), "x > y &lt;");
    EXPECT_EQ(root->StoredValue(), "x > y &lt;");
    EXPECT_EQ(root->GetValue(), "x > y &lt;");
    EXPECT_EQ(root->GetName(), "n&m");
    EXPECT_EQ(root->GetName(), "n&m");
    // The search for a sibling includes the node it starts from.
    EXPECT_EQ(root->FindSibling("n&m"), root);

    std::string written;
    WriteNodeTree(root, written, 0);
    // The writer puts out the stored texts as they stand. The name and value were decoded by the
    // calls above and appear so, while the attribute is still in its encoded form. Calling an
    // accessor thus changes what is written later.
    EXPECT_EQ(written, "<n&m a=\"a &amp;lt; b\" a=\"second\" e=\"\">x > y &lt;</n&m>\n");

    // SetValue takes encoded text and makes the next GetValue decode again, once.
    root->SetValue("&amp;amp;");
    EXPECT_EQ(root->GetValue(), "&amp;");
}

TEST(Vxml, WriteNodeTreeSmallestLayout) {
    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText("<root><child/></root>"));
    // The writer appends, so what the string already holds must survive in front of the tree.
    std::string out = "before\n";
    WriteNodeTree(parser.RootNode(), out, 0);
    EXPECT_EQ(out, "before\n<root>\n    <child></child>\n</root>\n");
}

TEST(Vxml, WriteNodeTreeGolden) {
    std::string source = ReadAllBytes(std::string(QV_FIXTURES_DIR) + "/xml/write-source.xml");
    std::string golden = ReadAllBytes(std::string(QV_FIXTURES_DIR) + "/xml/write-golden.txt");
    ASSERT_FALSE(source.empty());
    ASSERT_FALSE(golden.empty());
    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText(source));
    std::string out;
    // Starts one level in, so the whole tree is indented. The parser drops blanks around the
    // markup, which lets the text read back to an equal tree.
    WriteNodeTree(parser.RootNode(), out, 1);
    EXPECT_EQ(out, golden);

    // The written text reads back to the same tree.
    vXMLParser again;
    ASSERT_TRUE(again.ParseText(out));
    EXPECT_EQ(Dump(again.RootNode()), Dump(parser.RootNode()));

    // One element alone: detach its siblings first.
    vXMLNode* builder = parser.RootNode()->FindChild("Builder");
    ASSERT_NE(builder, nullptr);
    vXMLNode* next = builder->sibling;
    // The writer follows sibling pointers from the node it is given. Cutting the link limits it to
    // this element, and the link is put back below so that the rest of the chain stays in the
    // parser's tree.
    builder->sibling = nullptr;
    std::string alone;
    WriteNodeTree(builder, alone, 0);
    builder->sibling = next;
    EXPECT_EQ(alone.rfind("<Builder", 0), 0u);
    // The closing tag has 10 characters and the line end is the eleventh.
    EXPECT_EQ(alone.substr(alone.size() - 11), "</Builder>\n");
}

TEST(Vxml, CollectNodesPostOrderAndPrune) {
    vXMLParser parser;
    ASSERT_TRUE(parser.ParseText("<r><a><a1/></a><b/></r><s/>"));
    std::vector<vXMLNode*> nodes;
    CollectNodes(parser.RootNode(), nodes);
    std::string names;
    for (vXMLNode* n : nodes)
        names += n->StoredName() + " ";
    // For each node the child's side comes first, then the sibling's side, then the node itself:
    // "a1" below "a", then its sibling "b", then "a", then "s" beside the root, and the root last.
    // A node therefore follows everything its pointers lead to.
    EXPECT_EQ(names, "a1 b a s r ");

    // A hand-made chain: every empty-named sibling goes, wherever it stands, together with what hangs below it.
    vXMLNode* head = new vXMLNode;
    head->SetName("h");
    head->sibling = new vXMLNode;
    head->sibling->child = new vXMLNode;
    head->sibling->child->SetName("lost");
    head->sibling->sibling = new vXMLNode;
    head->sibling->sibling->SetName("k");
    // Both nodes below "h" are nameless. The first stays because it is reached through a child
    // pointer, the second goes as a sibling, which leaves "h{}".
    head->child = new vXMLNode;
    head->child->sibling = new vXMLNode;
    PruneEmptyNodes(head);
    EXPECT_EQ(Dump(head), "h{} k");
    // No parser owns this tree, so it has to be freed here. Null is accepted as an empty tree.
    FreeNodeTree(head);
    FreeNodeTree(nullptr);
}

TEST(Vxml, HandBuiltTreeWrites) {
    vXMLNode* root = new vXMLNode;
    root->SetName("Watch");
    // Add takes the stored, already encoded form: the writer repeats it unchanged and GetAttribute
    // decodes it. A repeated name is kept as a further entry, and lookups return the first.
    root->Attributes().Add("name", "a &amp;lt; b");
    root->Attributes().Add("empty", "");
    root->Attributes().Add("name", "second");
    root->child = new vXMLNode;
    root->child->SetName("Line");
    root->child->SetValue("12");
    EXPECT_EQ(root->Attributes().Count(), 3);
    EXPECT_EQ(root->Attributes().Name(2), "name");
    EXPECT_EQ(root->Attributes().Value(1), "");
    std::string value;
    EXPECT_TRUE(root->GetAttribute("name", value));
    EXPECT_EQ(value, "a &lt; b");

    std::string out;
    WriteNodeTree(root, out, 0);
    EXPECT_EQ(out, "<Watch name=\"a &amp;lt; b\" empty=\"\" name=\"second\">\n    <Line>12</Line>\n</Watch>\n");
    FreeNodeTree(root);
}

// Each test gets a fresh directory and parser. Within a test the parser is used again, so results
// of an earlier parse must not leak into a later one.
class VxmlFiles : public testing::Test {
protected:
    TTempDir dir;
    vXMLParser parser;
};

TEST_F(VxmlFiles, ReadableFilesParse) {
    std::string path = dir.Write("p.xml", "<Project version=\"2.0\"><Name>n</Name></Project>");
    EXPECT_TRUE(parser.ParseFile(path));
    EXPECT_EQ(Dump(parser.RootNode()), "Project[version=2.0]{Name=\"n\"}");

    // Read-only files are read: only writing needs the write permission.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_TRUE(parser.ParseFile(path));
    EXPECT_EQ(Dump(parser.RootNode()), "Project[version=2.0]{Name=\"n\"}");

    // Binary bytes: a NUL ends the text; the rest has no element.
    std::string binary("\x89PNG\r\n\x1a\n\0<a/>", 13);
    // The length of 13 is given by hand, 8 signature bytes, the NUL and 4 for "<a/>", because a
    // plain literal would end at the NUL. The file still parses, with a nameless root.
    EXPECT_TRUE(parser.ParseFile(dir.Write("b.xml", binary)));
    EXPECT_EQ(Dump(parser.RootNode()), "");
}

TEST_F(VxmlFiles, RefusedFilesGiveFalseWithoutCodeOrTree) {
    std::string big = dir / "big.xml";
    // One byte more than 100 MiB. The file begins with a valid element and is filled up with
    // zeros, so its size is the reason for the refusal.
    std::filesystem::resize_file(dir.Write("big.xml", "<a/>"), 104857601);
    const std::string paths[] = {dir.Write("empty.xml", ""), dir / "missing.xml", dir.path.string(), big};
    // Gives the parser a tree first, to show that a refused file drops the old one.
    ASSERT_TRUE(parser.ParseText("<a/>"));
    for (const std::string& path : paths) {
        EXPECT_FALSE(parser.ParseFile(path)) << path;
        // Code 0 together with a false result tells a file that could not be taken from one whose
        // text is damaged.
        EXPECT_EQ(parser.ErrorCode(), 0) << path;
        EXPECT_EQ(parser.RootNode(), nullptr) << path;
    }
}

// "Name" is still open when "</Project>" arrives, so the closing name does not match.
TEST_F(VxmlFiles, DamagedFileGivesFalseWithCode) {
    EXPECT_FALSE(parser.ParseFile(dir.Write("d.xml", "<Project><Name>n</Project>")));
    EXPECT_EQ(parser.ErrorCode(), 130);
}

} // namespace
