// Reading DCL text: what valid files build, and where broken ones fail.
#include "dcl.h"
#include "dcl_expand.h"
#include "dcl_parser.h"

#include <gtest/gtest.h>

#include <string>

using namespace cadhost::dcl;

namespace {

// Parses, checks and expands one definition; fails the test on any error.
Tile expanded(const std::string& text, const std::string& name)
{
    DefinitionMap defs;
    std::string error;
    EXPECT_TRUE(parse_dcl(text, "t.dcl", defs, error) && check_definitions(defs, "t.dcl", error)) << error;
    Tile tile;
    EXPECT_TRUE(expand_definition(defs, name, tile, error)) << error;
    return tile;
}

std::string load_error(const std::string& text)
{
    DialogHost host;
    std::string error;
    int id = host.load_text("tarvok.dcl", text, error);
    EXPECT_LT(id, 0) << text;
    return error;
}

}  // namespace

TEST(DclParse, AttributesKeepTheirTexts)
{
    Tile t = expanded("d : dialog { label = \"say \\\"hi\\\" \\\\ now\"; width = 12.5; neg = -3; "
                      "is_default = true; alignment = centered; }",
                      "d");
    EXPECT_EQ(t.type, "dialog");
    EXPECT_EQ(t.attr("label"), "say \"hi\" \\ now");
    EXPECT_EQ(t.attr("width"), "12.5");
    EXPECT_EQ(t.attr("neg"), "-3");
    EXPECT_TRUE(t.flag("is_default"));
    EXPECT_EQ(t.attr("alignment"), "centered");
}

TEST(DclParse, CommentsAndLineEndsAreIgnored)
{
    Tile t = expanded("// top\r\nd : dialog /* a\r\n b */ {\r\n"
                      "  : toggle { key = \"a\"; } // after\r\n"
                      "  /* between */ : text { label = \"x // not a comment\"; }\r\n}\r\n",
                      "d");
    ASSERT_EQ(t.children.size(), 2u);
    EXPECT_EQ(t.children[0].type, "toggle");
    EXPECT_EQ(t.children[1].attr("label"), "x // not a comment");
}

TEST(DclParse, PrototypesLayerAttributesAndChildren)
{
    Tile t = expanded("numbox : edit_box { width = 10; edit_limit = 5; }\n"
                      "wide : numbox { width = 20; }\n"
                      "panel : boxed_column { label = \"P\"; : text { label = \"first\"; } }\n"
                      "d : dialog {\n"
                      "  : wide { key = \"x\"; edit_limit = 7; }\n"
                      "  : panel { : toggle { key = \"t\"; } }\n"
                      "  ok_cancel;\n"
                      "}\n",
                      "d");
    ASSERT_EQ(t.children.size(), 3u);
    const Tile& x = t.children[0];
    EXPECT_EQ(x.type, "edit_box");
    EXPECT_EQ(x.attr("width"), "20");
    EXPECT_EQ(x.attr("edit_limit"), "7");
    EXPECT_EQ(x.attr("key"), "x");

    const Tile& panel = t.children[1];
    EXPECT_EQ(panel.type, "boxed_column");
    ASSERT_EQ(panel.children.size(), 2u);  // the prototype's child, then the use's
    EXPECT_EQ(panel.children[0].attr("label"), "first");
    EXPECT_EQ(panel.children[1].type, "toggle");

    const Tile& buttons = t.children[2];
    EXPECT_EQ(buttons.type, "row");
    ASSERT_EQ(buttons.children.size(), 2u);
    EXPECT_EQ(buttons.children[0].attr("key"), "accept");
    EXPECT_TRUE(buttons.children[0].flag("is_default"));
    EXPECT_EQ(buttons.children[1].attr("key"), "cancel");
    EXPECT_TRUE(buttons.children[1].flag("is_cancel"));
}

TEST(DclParse, DefinitionsMayFollowTheirUseAndOverrideBaseOnes)
{
    Tile t = expanded("d : dialog { later; ok_cancel; }\n"
                      "later : text { label = \"L\"; }\n"
                      "ok_cancel : row { : button { key = \"mine\"; } }\n",
                      "d");
    ASSERT_EQ(t.children.size(), 2u);
    EXPECT_EQ(t.children[0].attr("label"), "L");
    ASSERT_EQ(t.children[1].children.size(), 1u);
    EXPECT_EQ(t.children[1].children[0].attr("key"), "mine");
}

TEST(DclParse, BaseDefinitionsAreComplete)
{
    struct Case {
        const char* use;
        const char* type;
        std::vector<std::string> keys;  // of the children
    } cases[] = {
        {"ok_only", "row", {"accept"}},
        {"ok_cancel", "row", {"accept", "cancel"}},
        {"ok_cancel_help", "row", {"accept", "cancel", "help"}},
        {"spacer_1", "spacer", {}},
        {"errtile", "text", {}},
    };
    for (const Case& c : cases) {
        Tile d = expanded(std::string("d : dialog { ") + c.use + "; }", "d");
        ASSERT_EQ(d.children.size(), 1u) << c.use;
        const Tile& t = d.children[0];
        EXPECT_EQ(t.type, c.type) << c.use;
        ASSERT_EQ(t.children.size(), c.keys.size()) << c.use;
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            EXPECT_EQ(t.children[i].attr("key"), c.keys[i]) << c.use;
    }
    EXPECT_EQ(expanded("d : dialog { errtile; }", "d").children[0].attr("key"), "error");
}

TEST(DclParse, BrokenFilesNameTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"d : dialog {\n  key = \"a\"\n}\n", "tarvok.dcl:2: expected ';' after attribute"},
        {"d : dialog {\n  : toggle { key = \"a\"; }\n",
         "tarvok.dcl:3: missing '}' for the tile opened on line 1"},
        {"d : dialog {\n\n label = \"open\n}", "tarvok.dcl:3: string not closed before the end of the line"},
        {"d : dialog { label = \"x", "tarvok.dcl:1: string not closed before the end of the file"},
        {"\n/* never\n closed", "tarvok.dcl:2: comment not closed"},
        {"d dialog {}", "tarvok.dcl:1: expected ':' after \"d\""},
        {"d : {}", "tarvok.dcl:1: expected a tile type after ':'"},
        {"d : dialog\n\n;", "tarvok.dcl:1: expected '{' after \"dialog\""},
        {"d : dialog { width = ; }", "tarvok.dcl:1: expected a value for \"width\""},
        {"d : dialog {\n  toggle\n  : text {} }", "tarvok.dcl:2: expected '=' or ';' after \"toggle\""},
        {"d : dialog { = 1; }", "tarvok.dcl:1: expected an attribute, a tile or '}', found \"=\""},
        {"\"d\" : dialog {}", "tarvok.dcl:1: expected a tile name, found a string"},
        {"d : dialog {}\n@include \"x.dcl\"", "tarvok.dcl:2: unexpected character '@'"},
        {"d : dialog { label = \"a\"; }\n\xFC", "tarvok.dcl:2: unexpected character byte 0xFC"},
        {"d : dialog {}\nd : dialog {}", "tarvok.dcl:2: tile \"d\" is defined twice"},
        {"d : dialog {\n : no_such { }\n}", "tarvok.dcl:2: unknown tile \"no_such\""},
        {"d : dialog {\n  nothing;\n}", "tarvok.dcl:2: unknown tile \"nothing\""},
        {"a : b {}\nb : a {}", "tarvok.dcl:2: \"a\" is built from itself"},
        {"d : dialog { loop; }\nloop : row {\n  : loop {}\n}", "tarvok.dcl:3: \"loop\" is built from itself"},
    };
    for (const Case& c : cases) EXPECT_EQ(load_error(c.text), c.message) << c.text;
}

TEST(DclParse, DeepNestingIsRefusedNotOverflowed)
{
    std::string deep = "d : dialog {";
    for (int i = 0; i < 100000; ++i) deep += ":row{";
    EXPECT_NE(load_error(deep).find("nested too deeply"), std::string::npos);

    std::string chain = "d : t0 {}\n";
    for (int i = 0; i < 5000; ++i)
        chain += "t" + std::to_string(i) + " : t" + std::to_string(i + 1) + " {}\n";
    chain += "t5000 : dialog {}\n";
    EXPECT_NE(load_error(chain).find("nested too deeply"), std::string::npos);
}

TEST(DclParse, MissingFileIsRefused)
{
    DialogHost host;
    std::string error;
    EXPECT_LT(host.load("/nonexistent/dir/TARVOK.DCL", error), 0);
    EXPECT_EQ(error, "cannot open /nonexistent/dir/TARVOK.DCL");
    EXPECT_LT(host.load(DCL_TEST_DIR, error), 0);  // a directory is no file
    EXPECT_EQ(error, std::string("cannot open ") + DCL_TEST_DIR);
}

TEST(DclParse, FilesShapedLikeTheSystemsDialogsLoad)
{
    DialogHost host;
    std::string error;
    for (const char* name : {"/tarvok_shape.dcl", "/install_shape.dcl"})
        EXPECT_GE(host.load(std::string(DCL_TEST_DIR) + name, error), 0) << error;
}
