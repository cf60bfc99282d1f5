/*
 * Builds a field from its skin node: read_skin reads the bonuses and settings, places items from
 * four kinds of child node (single items, grids, random scatterings and cell pictures), indexes
 * the kinds the field can produce, and attaches the idols last. Every placement goes through
 * create_item, which logs a node that describes no item and yields null, so a bad node loses only
 * that one item. Item names in scatterings and pictures are looked up under the "items" node.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/math_utils.h"
#include "engine/res/skin.h"
#include "engine/res/skin_child_iterator.h"
#include "engine/res/skin_environment.h"
#include "engine/res/skin_prototypes.h"
#include "engine/res/skin_readers.h"
#include "game/field/field.h"
#include "game/field/field_forms.h"
#include "game/field/skin_description.h"

namespace kq {

namespace {

constexpr float radians_per_degree = 0.017453292f;

// Appends the node's path in brackets, so the log names the node at fault.
void log_node_error(const std::string& message, const SkinPath& path)
{
    log_error((message + " [" + path.text() + "]").c_str(), __FILE__, __LINE__);
}

}

Item* Field::create_item(const SkinPath& path)
{
    Item* item = create_from_skin<Item>(path);
    if (!item)
        log_node_error("No item is described at", path);
    return item;
}

Item* Field::create_described_item(const SkinPath& path)
{
    // Checks is_described first, so an undescribed path gives null without the error create_item
    // would log.
    return is_described(path) ? create_item(path) : nullptr;
}

void Field::read_skin(const SkinPath& node)
{
    m_bonuses.read(node);
    read_settings(node);
    place_single_items(node);
    place_arrays(node);
    place_scatterings(node);
    place_pictures(node);
    // The producible kinds are indexed after every placement and before the idols, since attaching
    // an idol may already choose and produce items, as the creation idol does when attached.
    m_items.index_creatable_items();
    place_idols(node);
}

void Field::place_idols(const SkinPath& node)
{
    for (SkinChildIterator child(node, "idol"); !child.at_end(); child.next()) {
        // An idol is placed only when its present value reads true. A node that leaves it false is
        // skipped.
        bool present = false;
        read_skin_value(child.path() + "present", &present);
        if (!present)
            continue;
        Idol* idol = create_from_skin<Idol>(child.path());
        if (!idol) {
            log_node_error("No idol is described at", child.path());
            continue;
        }
        m_items.add_idol(idol);
        // Giving the idol its field tells it once that it is attached.
        idol->set_field(this);
    }
}

void Field::read_settings(const SkinPath& node)
{
    int max_meter = 0;
    int start_meter = 0;
    read_skin_value(node + "max_meter", &max_meter);
    m_meter.set_maximum(max_meter);
    read_skin_value(node + "start_meter", &start_meter);
    m_meter.set_value(start_meter);
    read_form(node + "throw_difficulty", m_level.throw_difficulty, read_int_triple);
    read_form(node + "time_difficulty", m_level.time_difficulty, read_int_triple);
    m_bonuses.read_initial(node + "initial_bonuses");
    read_form(node + "area", m_level.areas, read_rect_list);
    read_form(node + "vimu_production_area", m_level.production_areas, read_rect_list);
    m_level.danger_sample.read_name_from_skin(node + "danger_sample");
    m_level.end_danger_sample.read_name_from_skin(node + "end_danger_sample");
    m_level.bowl_sample.read_name_from_skin(node + "bowl_sample");
    m_level.time_start_sample.read_name_from_skin(node + "time_start_sample");
    m_level.time_stop_sample.read_name_from_skin(node + "time_stop_sample");
    m_back = SharedPtr<Sprite>(clone_resource<Sprite, Sprite>(node + "back"));
    m_accuracy_sprite.read_skin(node + "accuracy");
    m_arrow_head.read_skin(node + "arrow_head");
    m_arrow_tail.read_skin(node + "arrow_tail");
    read_skin_value(node + "friction_coefficient", &m_level.friction_coefficient);
    read_skin_value(node + "dark", &m_level.dark);
    m_darkening.read_skin(node + "darkening");
    m_launch_number.read_skin(node + "launch_nember");
}

void Field::place_single_items(const SkinPath& node)
{
    for (SkinChildIterator child(node, "item"); !child.at_end(); child.next()) {
        Vector2<float> position;
        float angle = 0.0f;
        read_skin_value(child.path() + "position", &position);
        read_skin_value(child.path() + "angle", &angle);
        // Angles are written in degrees and turned into radians here: 90 gives about 1.5708.
        if (Item* item = create_item(child.path()))
            add_item(item, ItemPlacement{position, angle * radians_per_degree});
    }
}

void Field::place_arrays(const SkinPath& node)
{
    for (SkinChildIterator child(node, "array"); !child.at_end(); child.next()) {
        const SkinPath& path = child.path();
        float angle = 0.0f;
        Vector2<float> origin;
        Vector2<float> step;
        Vector2<int> size;
        read_skin_value(path + "angle", &angle);
        read_skin_value(path + "array_position", &origin);
        read_skin_value(path + "array_step", &step);
        read_vector2i(path + "array_size", &size);
        // Makes size.x by size.y items from the array node itself, each offset from the origin by
        // its column and row times the step: size (3, 2) with step (10, 20) gives six items, the
        // last at origin + (20, 20). A side of zero or less makes none.
        for (int i = 0; i < size.x; ++i)
            for (int j = 0; j < size.y; ++j)
                if (Item* item = create_item(path))
                    add_item(item, ItemPlacement{{origin.x + float(i) * step.x, origin.y + float(j) * step.y}, angle});
    }
}

void Field::place_scatterings(const SkinPath& node)
{
    for (SkinChildIterator child(node, "vimoes"); !child.at_end(); child.next()) {
        const SkinPath& path = child.path();
        Rect rect;
        std::vector<StrCache> bank;
        read_form(path + "rect", rect, read_rect);
        read_form(path + "bank", bank, read_name_list);
        if (bank.empty())
            continue;
        const SkinPath count_path = path + "count";
        // With a valued count node, that many names are drawn from the bank at random; without it,
        // each bank name is placed once, in order.
        const bool drawn = require_skin_environment().try_find_node(count_path, true) != nullptr;
        int count = int(bank.size());
        if (drawn)
            read_skin_value(count_path, &count);
        RandomBag bag;
        bag.reset_uniform(int(bank.size()));
        for (int k = 0; k < count; ++k) {
            // Each item lands at a random point in the rect with a random turn. y is drawn before
            // x, so swapping the draws changes where a given random sequence puts them.
            const float y = rect.y + random_float(rect.h);
            const float x = rect.x + random_float(rect.w);
            const float angle = random_float(two_pi);
            const StrCache name = bank[std::size_t(drawn ? bag.next() : k)];
            if (Item* item = create_item(SkinPath("items") + name.c_str()))
                add_item(item, ItemPlacement{{x, y}, angle});
        }
    }
}

void Field::place_pictures(const SkinPath& node)
{
    for (SkinChildIterator child(node, "picture"); !child.at_end(); child.next()) {
        const SkinPath& path = child.path();
        Vector2<float> start;
        float step = 0.0f;
        int row = 0;
        std::vector<int> cells;
        std::vector<StrCache> bank;
        read_skin_value(path + "start_position", &start);
        read_skin_value(path + "step", &step);
        read_skin_value(path + "row", &row);
        read_form(path + "vimus", cells, read_int_list);
        read_form(path + "bank", bank, read_name_list);
        if (bank.empty())
            continue;
        if (row < 1) {
            // Cells are laid out in rows of this many: without a row there is no layout.
            log_node_error("A picture needs a row of one cell at least; skipped", path + "row");
            continue;
        }
        RandomBag bag;
        bag.reset_uniform(int(bank.size()));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const int code = cells[c];
            if (code == 0)
                continue;
            // Cell codes: 0 leaves the cell empty; -k with k up to the bank size picks bank[k -
            // 1], so -1 gives the first name; any other code draws a random name from the bag.
            const bool named = code < 0 && std::size_t(-code) <= bank.size();
            const StrCache name = bank[named ? std::size_t(-code - 1) : std::size_t(bag.next())];
            // Cells fill rows of row cells, left to right, step apart both ways: with row 4, cell
            // 6 stands at column 2 of row 1, start + (2 * step, step).
            const Vector2<float> position{start.x + float(int(c) % row) * step, start.y + float(int(c) / row) * step};
            if (Item* item = create_item(SkinPath("items") + name.c_str()))
                add_item(item, ItemPlacement{position, 0.0f});
        }
    }
}

}
