/*
 * Checks Sprite's two stored forms through the test Tile class: a skin node read with read_skin,
 * and the versioned binary form written and read through BStream. full_tile gives every binary
 * field a distinct value, so a dropped or misplaced field shows. The tests cover skin keys and
 * their errors, a whole-tree round trip compared by drawn vertices, and each older binary version
 * built by hand from the current bytes. A last test sweeps shortened and bit-flipped copies, each
 * of which must either read or throw with a message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_test_support.h"
#include "art_tree_support.h"
#include "engine/art/sprite.h"
#include "engine/base/bstream.h"
#include "tests/base/log_capture.h"
#include "tests/res/test_skin_environment.h"

namespace kq::test {

using testing::HasSubstr;

namespace {

// Every key a sprite reads, for nodes to inherit from.
const char* const defaults =
    "defaults { state_mask 0 state_value 0 position [(0, 0)] pivot [(0, 0)] size [(32, 32)] rotation 0\n"
    "  scale [(1, 1)] depth 0 color [(1, 1, 1)] shape rectangle clickability childs blend_type 0\n"
    "  tex_adress 0 inherit 96 }\n";

// A fresh Tile with a recognisable setting in every field the binary form holds.
SharedPtr<Tile> full_tile()
{
    SharedPtr<Tile> made(new Tile);
    made->set_name(StrCache("full"));
    made->set_position(Vector2<float>{1.5f, -2});
    made->set_pivot({3, 4});
    made->set_size(Vector2<float>{50, 60});
    made->set_rotation(0.25f);
    made->set_scale(Vector2<float>{2, 0.5f});
    made->set_depth(9);
    made->set_color({0.1f, 0.2f, 0.3f, 0.4f});
    // Compared as a whole word after reading; its bits are not taken apart here.
    made->set_render_state(0x105);
    // A mask of ~0u replaces the whole inherit word with these two flags.
    made->set_inherit(~0u, IF_TRANSFORMATION | IF_DATA);
    // Hidden here; the round-trip test unhides its root so that it is drawn.
    made->set_hidden(true);
    // Group 7 is the value the hand-built tails in the older-version test carry.
    made->set_group(7);
    made->set_clickability(Sprite::Clickability::full);
    made->set_shape(SpriteShape::ellipse);
    return made;
}

}

TEST(SpriteForms, SkinNodeDescribesATree)
{
    // Registers the test classes so names such as "class kq::test::Tile" resolve while reading.
    register_test_sprites();
    // Collects the error log, where the child with an empty class name reports itself.
    LogCapture log;
    TestSkinEnvironment skin(std::string(defaults) + R"(
        form_panel "class kq::test::Tile" : defaults {
            timer { parameter -1 period 500 cyclic loop coeff_law linear random_start false period_spread 0 }
            state_mask 3 state_value 1
            position [(10, 20)] pivot [(1, 2)] size [(100, 50)] rotation 90 scale [(0, 2)] depth 4
            color [(0.5, 0.25, 1, 0.5)] shape ellipse clickability full blend_type 9 tex_adress 3 inherit 1
            knob <child> "class kq::test::Tile" : defaults { position [(1, 2)] }
            nothing <child> ""
            spin <controller> "class kq::SpriteBase" { state_mask 0 state_value 0 }
            lamp <child> "class kq::test::Tile" : defaults { color [(0, 1, 0)] }
        }
        form_wrapless "class kq::test::Tile" : defaults { blend_type 2 tex_adress 2 }
        form_broken "class kq::test::Tile" : defaults { shape square }
    )");
    SharedPtr<Tile> panel(new Tile);
    panel->read_skin(SkinPath("form_panel"));
    EXPECT_EQ(panel->name(), StrCache("form_panel"));
    EXPECT_EQ(panel->position(), (Vector2<float>{10, 20}));
    EXPECT_EQ(panel->pivot(), (Vector2<float>{1, 2}));
    EXPECT_EQ(panel->size(), (Vector2<float>{100, 50}));
    // The skin says 90, which reads back as a quarter turn in radians, about 1.5707964.
    EXPECT_FLOAT_EQ(panel->rotation(), 1.5707964f);
    EXPECT_EQ(panel->scale(), (Vector2<float>{0, 2})) << "read as written, without the floor";
    EXPECT_EQ(panel->depth(), 4.0f);
    EXPECT_EQ(panel->color(), (Color{0.5f, 0.25f, 1, 0.5f}));
    EXPECT_EQ(panel->shape(), SpriteShape::ellipse);
    EXPECT_EQ(panel->clickability(), Sprite::Clickability::full);
    EXPECT_EQ(panel->render_state(), 0x101u) << "blend 9 keeps mode 1; address 3 wraps";
    // The skin's inherit number is not copied bit for bit: 1 reads as IF_TRANSFORMATION alone.
    EXPECT_EQ(panel->inherit(), IF_TRANSFORMATION);
    EXPECT_EQ(panel->state_mask(), 3u);
    ASSERT_NE(panel->timer(), nullptr);
    EXPECT_EQ(panel->timer()->period(), 500);

    // "nothing" names no class, so no sprite is made; it is logged as null and skipped. "spin"
    // goes to the controllers, so the children are the two Tiles in document order.
    EXPECT_EQ(child_names(*panel), (std::vector<std::string>{"knob", "lamp"}));
    EXPECT_THAT(log.text("error"), HasSubstr("\nCan't add null sprite\n"));
    Sprite* knob = panel->find(StrCache("knob"), false);
    ASSERT_NE(dynamic_cast<Tile*>(knob), nullptr);
    EXPECT_EQ(knob->position(), (Vector2<float>{1, 2}));
    EXPECT_EQ(knob->parent(), panel.get());
    // "spin" is the one controller, and it is linked back to the panel.
    EXPECT_EQ(panel->controllers().size(), 1u);
    EXPECT_EQ(panel->controllers().front()->parent(), panel.get());

    Tile wrapless;
    // A preset render word is replaced, not combined: after reading, only the skin's value 2 is
    // left.
    wrapless.set_render_state(0xF0);
    wrapless.read_skin(SkinPath("form_wrapless"));
    EXPECT_EQ(wrapless.render_state(), 2u);

    Tile broken;
    // An unknown shape name is an error rather than a fallback to a default.
    EXPECT_THAT(error_of([&] { broken.read_skin(SkinPath("form_broken")); }),
                HasSubstr("enum string interpretation [square] unregistered."));
    // A path with no node behind it fails to read.
    EXPECT_THAT(error_of([&] { broken.read_skin(SkinPath("defaults_missing")); }), HasSubstr("node not found ["));
}

TEST(SpriteForms, BinaryTreeRoundTripsAndDrawsTheSame)
{
    register_test_sprites();
    SharedPtr<Tile> root = full_tile();
    // Unhidden so render_frame draws it; together with the child that makes two quads.
    root->set_hidden(false);
    SharedPtr<Tile> child(new Tile);
    child->set_name(StrCache("child"));
    child->set_position(Vector2<float>{5, 5});
    // The child inherits the transform and the parent's deformer. The ShiftDeformer therefore
    // reaches its vertices in both trees, and the drawn comparison covers it.
    child->set_inherit(~0u, IF_DEFAULT | IF_TRANSFORMATION | inherit_parent_deformers);
    root->add_child(child);
    root->add_controller(SharedPtr<SpriteBase>(new SpriteBase));
    root->set_deformer(SharedPtr<SpriteBase>(new ShiftDeformer));
    auto* logic = new SpriteLogic;
    // One parameter whose first field is 2; the tree read back must still find it, at 0.
    logic->parameters().push_back({2, StrCache("p"), 40});
    root->set_logic(logic);

    StringBuffer buffer;
    {
        BStream out(buffer);
        // write_shared stores the class name along with the fields, which is how read_shared can
        // rebuild a Tile.
        out.write_shared(root);
    }
    StringBuffer input(buffer.str());
    BStream in(input);
    SharedPtr<Sprite> read;
    in.read_shared(read);
    ASSERT_NE(dynamic_cast<Tile*>(read.get()), nullptr);
    EXPECT_EQ(read->name(), StrCache("full"));
    EXPECT_EQ(read->pivot(), (Vector2<float>{3, 4}));
    EXPECT_EQ(read->depth(), 9.0f);
    EXPECT_EQ(read->render_state(), 0x105u);
    EXPECT_EQ(read->group(), 7);
    EXPECT_EQ(read->clickability(), Sprite::Clickability::full);
    EXPECT_EQ(read->shape(), SpriteShape::ellipse);
    ASSERT_NE(read->own_logic(), nullptr);
    EXPECT_EQ(read->own_logic()->find_parameter(2), 0);
    ASSERT_NE(read->deformer(), nullptr);
    // The deformer is read as a reference and linked back to its new sprite.
    EXPECT_EQ(read->deformer()->parent(), read.get());
    EXPECT_EQ(read->controllers().size(), 1u);
    EXPECT_EQ(child_names(*read), (std::vector<std::string>{"child"}));
    EXPECT_EQ(read->children().front()->parent(), read.get());

    // Drawing both trees compares everything that shapes the vertices (position, size, rotation,
    // scale, colour, inherit and deformer) without a separate check per field.
    const std::vector<DeviceVertex> expected = render_frame(*root);
    const std::vector<DeviceVertex> drawn = render_frame(*read);
    ASSERT_EQ(drawn.size(), expected.size());
    // Two quads of four vertices each: the root and the child.
    ASSERT_EQ(drawn.size(), 8u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_FLOAT_EQ(drawn[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, expected[i].y) << i;
        EXPECT_EQ(drawn[i].color, expected[i].color) << i;
    }
}

TEST(SpriteForms, OlderVersionsReadTheirFieldsOnly)
{
    // A sprite without logic, children or deformer ends, after its inherit word, in: logic
    // reference, [old controller count], child count, hidden, group, [clickability],
    // [deformer], [shape].
    const std::string v4 = own_bytes(*full_tile());
    // head keeps everything up to and including the logic reference. The 24 bytes cut are the
    // current version's child count, hidden, group, clickability, deformer and shape words, 4
    // bytes each.
    const std::string head = v4.substr(1, v4.size() - 1 - 24);
    // The reference word that stands for no deformer.
    const std::string none = le32(0xFFFFFFFF);
    const std::string hidden_group = le32(1) + le32(7);
    // Each version adds a word to the tail. Version 0 has the old controller count, child count,
    // hidden and group. Version 1 adds clickability 2, read as full, and version 2 adds the
    // deformer reference. Version 3 adds shape 1, read as ellipse, and version 4 drops the old
    // controller count. Where a field is absent it keeps its default, childs and rectangle.
    const struct Case {
        std::uint8_t version;
        std::string tail;
        Sprite::Clickability clickability;
        SpriteShape shape;
    } cases[] = {
        {0, le32(0) + le32(0) + hidden_group, Sprite::Clickability::childs, SpriteShape::rectangle},
        {1, le32(0) + le32(0) + hidden_group + le32(2), Sprite::Clickability::full, SpriteShape::rectangle},
        {2, le32(0) + le32(0) + hidden_group + le32(2) + none, Sprite::Clickability::full, SpriteShape::rectangle},
        {3, le32(0) + le32(0) + hidden_group + le32(2) + none + le32(1), Sprite::Clickability::full, SpriteShape::ellipse},
        {4, le32(0) + hidden_group + le32(2) + none + le32(1), Sprite::Clickability::full, SpriteShape::ellipse},
    };
    for (const Case& c : cases) {
        Tile read;
        // The head is the same in every version, so only the version byte decides how the tail is
        // read.
        load_bytes(read, u8(c.version) + head + c.tail);
        EXPECT_EQ(read.clickability(), c.clickability) << int(c.version);
        EXPECT_EQ(read.shape(), c.shape) << int(c.version);
        EXPECT_EQ(read.group(), 7) << int(c.version);
        EXPECT_EQ(read.hidden(), 1) << int(c.version);
        // The size lies in the head, so this shows the head reads alike in every version.
        EXPECT_EQ(read.size(), (Vector2<float>{50, 60})) << int(c.version);
        EXPECT_EQ(read.deformer(), nullptr);
    }

    // Version 5 is refused. A count of 50000 with nothing after it runs out, whether it sits in
    // version 4's child count or version 3's old controller count. Version 4 ending at group lacks
    // its last three words. A 40-byte cut stops inside the head.
    const struct Damage {
        std::string bytes;
        const char* message;
    } damaged[] = {
        {u8(5) + head + cases[4].tail, "unsupported version."},
        {u8(4) + head + le32(50000), "unexpected end of buffer."},
        {u8(3) + head + le32(50000), "unexpected end of buffer."},
        {u8(4) + head + le32(0) + hidden_group, "unexpected end of buffer."},
        {v4.substr(0, 40), "unexpected end of buffer."},
    };
    for (const Damage& d : damaged) {
        Tile read;
        EXPECT_THAT(error_of([&] { load_bytes(read, d.bytes); }), HasSubstr(d.message));
    }
}

TEST(SpriteForms, DamagedFilesFailCleanly)
{
    // Registers the test classes so the names in the written file resolve when it is read back.
    register_test_sprites();
    // A small tree using every kind of reference the form holds.
    SharedPtr<Tile> root = full_tile();
    SharedPtr<Tile> child(new Tile);
    child->set_timer(new SpriteTimer);
    root->add_child(child);
    SharedPtr<SpriteBase> controller(new SpriteBase);
    controller->add_controller(SharedPtr<SpriteBase>(new SpriteBase));
    root->add_controller(controller);
    root->set_deformer(SharedPtr<SpriteBase>(new ShiftDeformer));
    auto* logic = new SpriteLogic;
    logic->state_fields().push_back({StrCache("f"), 2, {StrCache("a")}, 1});
    root->set_logic(logic);
    StringBuffer buffer;
    {
        BStream out(buffer);
        out.write_shared(SharedPtr<Sprite>(root));
    }
    const std::string file = buffer.str();

    // Whether the bytes read as a tree. A damaged copy either reads as some tree or fails
    // with a stream or reflection error naming what went wrong; anything else escapes and
    // fails the test (the sanitizers watch for worse).
    const auto reads = [](const std::string& bytes) {
        // Each copy reads from a fresh buffer, so one failure leaves nothing behind for the next.
        try {
            StringBuffer input(bytes);
            BStream in(input);
            SharedPtr<Sprite> read;
            in.read_shared(read);
            // A read that returns without a sprite counts as not read.
            return read.get() != nullptr;
        } catch (const Exception& error) {
            // Every refusal must carry a non-empty message.
            EXPECT_FALSE(error.message().empty());
            return false;
        }
    };
    // The undamaged file must read, or the sweeps below prove nothing.
    ASSERT_TRUE(reads(file));
    // Every byte of the form is needed: no shortened copy reads.
    for (std::size_t length = 0; length < file.size(); ++length)
        EXPECT_FALSE(reads(file.substr(0, length))) << "cut at " << length;
    // Counts the flipped copies that fail, out of three per byte.
    std::size_t refused = 0;
    for (std::size_t at = 0; at < file.size(); ++at) {
        // Flips the lowest bit, the top bit, or all eight bits of one byte at a time.
        for (std::uint8_t change : {0x01, 0x80, 0xFF}) {
            std::string damaged = file;
            damaged[at] = static_cast<char>(damaged[at] ^ change);
            refused += reads(damaged) ? 0 : 1;
        }
    }
    // Counts, versions and type names are checked: many damaged copies are refused, and values
    // that are only numbers still read.
    EXPECT_GT(refused, 0u);
    // The bound equals the number of flipped copies made, so at least one of them must still read.
    EXPECT_LT(refused, 3 * file.size());
}

}
