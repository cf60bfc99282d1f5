/*
 * Tests for the text form of skin data. Documents are parsed with `parse_document` and written
 * back with `write_document`, both shared test helpers. Tests check node names, dotted paths,
 * parent lists, ids, values, directives and anonymous names. Error tests match a substring of the
 * `IOException` message, some with the line number. Round-trip tests require that writing, reading
 * and writing again gives the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/exception.h"
#include "engine/base/string_stream.h"
#include "engine/res/constant_atom.h"
#include "engine/res/skin_node.h"
#include "skin_tree_text.h"

namespace kq {
namespace {

using test::parse_document;
using test::sample_document;
using test::tree_difference;
using test::value_text;
using test::write_document;

// Throws instead of returning null so that a missing child fails the test with its name; gtest
// reports the uncaught exception.
const SkinNode& child(const SkinNode& node, const char* name)
{
    SkinNode* found = node.find_child(StrCache(name));
    if (!found)
        throw std::runtime_error(std::string("no child ") + name);
    return *found;
}

TEST(SkinNodeText, ReadsEntries)
{
    SharedPtr<SkinNode> root = parse_document(
        "a.b.c 5\n"
        "caption \"Hello\"\n"
        "button : .base : x.y { size 10 }\n"
        "<one two> 7\n"
        "brace ! {\n"
        "empty {}\n"
        "#[uses \"ui/controls.sdt\"]\n");
    // A dotted name creates one nested node per part.
    const SkinNode& c = child(child(child(*root, "a"), "b"), "c");
    EXPECT_EQ(value_text(c), "[5]");
    EXPECT_EQ(value_text(child(*root, "caption")), "[Hello]");
    const SkinNode& button = child(*root, "button");
    ASSERT_EQ(button.parents().size(), 2u);
    EXPECT_EQ(button.parents()[0], SkinPath(".base"));
    EXPECT_EQ(button.parents()[1], SkinPath("x.y"));
    EXPECT_FALSE(button.value().has_value());
    EXPECT_EQ(value_text(child(button, "size")), "[10]");
    // Root children keep document order: a, caption, button, then the anonymous `<one two>` node.
    auto anonymous = std::next(root->children().begin(), 3);
    EXPECT_TRUE(anonymous->name.is_unique());
    EXPECT_EQ(anonymous->node->ids(), (std::set<StrCache>{StrCache("one"), StrCache("two")}));
    // After `!` the `{` is read as a value, not as the start of a block.
    EXPECT_EQ(value_text(child(*root, "brace")), "! [{]");
    EXPECT_FALSE(child(*root, "empty").value().has_value());
    EXPECT_EQ(root->directives(), std::vector<std::string>{"uses \"ui/controls.sdt\""});
    EXPECT_TRUE(parse_document("")->children().empty());
}

TEST(SkinNodeText, ReportsBadDocuments)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"a.b 1\na.c 2", "at line 2) node \"a\" already present."},
        {"\"\" 1", "invalid node name."},
        {"a <x", "unexcepted end of file reached."},
        {"a : b-c", "invalid path [b-c] format"},
        {"a\n: \"b c\"", "at line 2) invalid path [b c] format"},
        {"a =f 1", "unexpected symbol '1', must be '('."},
        {"a =f(1 :", "unexpected symbol ':' in the arguments of function f."},
        {"a =f(1 { b 2 })", "unexpected symbol '{' in the arguments of function f."},
        {"a { b 1", "unexcepted end of file reached."},
        {std::string("a <\"x\0>\"> 1", 11), "invalid name [x"},
        {std::string("a #\"w\0\"", 7), "invalid name [w"},
        {std::string("a : \"b\0c\"", 9), "invalid path [b"},
    };
    for (const Case& c : cases) {
        try {
            parse_document(c.text);
            ADD_FAILURE() << c.text;
        } catch (const IOException& e) {
            // The message whole: the stream's name in it may hold zero bytes.
            EXPECT_NE(e.message().find(c.message), std::string::npos) << c.text << ": " << e.message();
        }
    }
}

TEST(SkinNodeText, LimitsNestingOfNamesAndFunctions)
{
    std::string dotted = "a";
    std::string blocks;
    std::string calls = "x ";
    // Three texts, each 300 levels deep: a dotted name, unclosed blocks and unclosed calls. Each
    // must hit the depth limit before any other error.
    for (int i = 0; i < 300; ++i) {
        dotted += ".a";
        blocks += "a{";
        calls += "=f(";
    }
    for (const std::string& text : {dotted + " 1", blocks, calls}) {
        try {
            parse_document(text);
            ADD_FAILURE();
        } catch (const IOException& e) {
            EXPECT_NE(std::string(e.what()).find("skin data nested too deeply."), std::string::npos) << e.what();
        }
    }
}

TEST(SkinNodeText, WritesWhatReadsBack)
{
    SharedPtr<SkinNode> read = parse_document(sample_document);
    std::string first = write_document(*read);
    SharedPtr<SkinNode> back = parse_document(first);
    EXPECT_EQ(tree_difference(*read, *back), "");
    // Writing the reread tree must give the same text as the first write.
    EXPECT_EQ(write_document(*back), first);
    const SkinNode& nothing = child(*back, "nothing");
    EXPECT_FALSE(nothing.value().has_value());
    EXPECT_TRUE(nothing.children().empty());
    EXPECT_EQ(child(*back, "inner").directives().size(), 1u);
    EXPECT_EQ(child(*back, "valued").directives().size(), 1u);
}

TEST(SkinNodeText, KeepsTextsThatABlockCannotHold)
{
    struct Case
    {
        std::string text;
    };
    // Texts full of symbols the document syntax uses, plus the empty text and a CRLF. Each must
    // read back exactly both as a value and inside a directive.
    const Case cases[] = {{"a]b"}, {"say \"hi"}, {"[x]"}, {"a b"}, {"="}, {"!"}, {":"}, {"{"}, {"}"}, {")"},
                          {"<"}, {"#"}, {""}, {"back\\slash\"q"}, {"x\r\ny"}};
    for (const Case& c : cases) {
        SharedPtr<SkinNode> root(new SkinNode);
        SharedPtr<SkinNode> node(new SkinNode);
        node->value().set_atom(SharedPtr<ValueAtom>(new ConstantAtom(c.text)));
        node->directives().push_back(c.text + " d");
        root->add_child(StrCache("n"), node);
        SharedPtr<SkinNode> back = parse_document(write_document(*root));
        const SkinNode& read = child(*back, "n");
        auto* atom = dynamic_cast<ConstantAtom*>(read.value().atom().get());
        ASSERT_NE(atom, nullptr) << c.text;
        EXPECT_EQ(atom->text(), c.text);
        EXPECT_EQ(read.directives(), std::vector<std::string>{c.text + " d"});
    }
}

TEST(SkinNodeText, WritesAnonymousAndEmptyNames)
{
    SharedPtr<SkinNode> root(new SkinNode);
    SharedPtr<SkinNode> anonymous(new SkinNode);
    anonymous->value().set_atom(SharedPtr<ValueAtom>(new ConstantAtom("1")));
    root->add_child(StrCache::make_unique(), anonymous);
    SharedPtr<SkinNode> unnamed(new SkinNode);
    unnamed->value().set_atom(SharedPtr<ValueAtom>(new ConstantAtom("2")));
    root->add_child(StrCache(""), unnamed);
    std::string text = write_document(*root);
    // An anonymous name is written as `<>` right before its value.
    EXPECT_EQ(text.substr(0, 6), "<>[1]\r");
    SharedPtr<SkinNode> back = parse_document(text);
    ASSERT_EQ(back->children().size(), 2u);
    EXPECT_TRUE(back->children().front().name.is_unique());
    // The empty name reads back as empty, distinct from an anonymous one.
    EXPECT_TRUE(back->children().back().name.empty());
    EXPECT_EQ(value_text(*back->children().back().node), "[2]");
}

}
}
