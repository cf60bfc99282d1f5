/*
 * A panel drawn above the playing field: apply, undo and menu buttons plus one button per powerup,
 * with rows of move and life sprites, a score bar and the score text. A button click does not emit
 * the panel's signal during the click itself; it is handed to run_deferred, and the destructor
 * cancels any emission still pending. The powerup buttons are built by read_skin but attached only
 * in on_attached, and they leave the children list in on_detach or the destructor. set_record and
 * set_highlight change counts or the highlight and then call update_powerups to show, hide and
 * place the buttons.
 */
#include "game/shell/play/top_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "engine/host/system/assert.h"
#include "engine/platform/artist.h"
#include "engine/res/skin_child_iterator.h"
#include "engine/res/skin_environment.h"
#include "engine/res/skin_readers.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "game/shell/play/campaign_status.h"

namespace kq {

TopPanel::TopPanel()
{
    m_apply.set_up(CIChild(this, "apply"));
    m_undo.set_up(CIChild(this, "undo"));
    m_menu.set_up(CIChild(this, "menu"));
    // Each connection is tied to this panel. The signal is emitted through run_deferred rather
    // than during the button's click handler.
    m_menu.on_click().connect([this] { run_deferred(this, [this] { m_on_menu.emit(); }); }, this);
    m_apply.on_click().connect([this] { run_deferred(this, [this] { m_on_apply.emit(); }); }, this);
    m_undo.on_click().connect([this] { run_deferred(this, [this] { m_on_undo.emit(); }); }, this);
}

TopPanel::~TopPanel()
{
    // Pending deferred emissions capture this, so they are cancelled before the members they would
    // use are destroyed.
    cancel_deferred(this);
    // Only controls still in the children list are detached. An empty powerup entry gives a null
    // pointer, which the check skips.
    std::vector<Control*> own{&m_apply, &m_undo, &m_menu};
    for (const SharedPtr<PowerupControl>& control : m_powerup_controls)
        own.push_back(control.get());
    for (Control* child : own)
        if (child && std::find(children().begin(), children().end(), child) != children().end())
            detach_child(this, child);
}

void TopPanel::read_skin()
{
    Control::read_skin();
    m_life.read_skin(path() + "life");
    read_vector2i(path() + "life_origin", &m_life_origin);
    m_score_text.read_skin(path() + "score");
    m_score_fill.read_skin(path() + "score_fill");
    // The skin's full bar width is kept here because draw_fill later shrinks the sprite, after
    // which size() no longer gives the full width.
    m_fill_width = m_score_fill.size().x;
    read_vector2i(path() + "powerups_origin", &m_powerups_origin);
    read_powerup_controls();
    m_move.read_skin(path() + "move");
}

void TopPanel::read_powerup_controls()
{
    // m_powerup_controls has a fixed slot for each of powerup_count powerups, so the skin must
    // list exactly that many "powerup" children. A count of 4 when powerup_count is 5 throws
    // before any button is replaced.
    int count = 0;
    for (SkinChildIterator child(path(), "powerup"); !child.at_end(); child.next())
        ++count;
    if (count != powerup_count)
        KQ_THROW(ServiceException, skin_service_name,
                 "node [" + path().text() + "] has " + std::to_string(count) +
                     " \"powerup\" children, not " + std::to_string(powerup_count));
    int index = 0;
    for (SkinChildIterator child(path(), "powerup"); !child.at_end(); child.next(), ++index) {
        SharedPtr<PowerupControl>& entry = m_powerup_controls[std::size_t(index)];
        // A button from an earlier read_skin that is still attached is detached before it is
        // replaced, so no stale child stays in the list.
        if (entry && entry->parent() == this)
            detach_child(this, entry.get());
        entry = SharedPtr<PowerupControl>(new PowerupControl);
        entry->set_skin_path(child.path());
        // The child's position in the skin gives the powerup: the third child emits Powerup(2).
        const Powerup powerup = Powerup(index);
        entry->on_click().connect([this, powerup] { run_deferred(this, [this, powerup] { m_on_powerup.emit(powerup); }); },
                                  this);
    }
}

void TopPanel::on_attached()
{
    // The buttons join once the panel's own children are attached: a child listed while the
    // tree attaches the panel would be attached a second time by that walk.
    for (const SharedPtr<PowerupControl>& control : m_powerup_controls)
        attach_to_parent(control.get(), this);
    update_powerups();
    m_score_counter.set(m_score);
}

void TopPanel::on_detach()
{
    for (const SharedPtr<PowerupControl>& control : m_powerup_controls)
        if (control && std::find(children().begin(), children().end(), control.get()) != children().end())
            detach_child(this, control.get());
    Control::on_detach();
}

// Buttons are spaced by their own width from the origin. With origin (10, 4) and a width of 32,
// index 2 is placed at (74, 4). A missing control counts as width 0.
Vector2<int> TopPanel::powerup_place(int index) const
{
    const PowerupControl* control = powerup_control(index);
    const int width = control ? control->size().x : 0;
    return {m_powerups_origin.x + index * width, m_powerups_origin.y};
}

void TopPanel::update_powerups()
{
    // While a button is highlighted, only that button shows, whatever its count, and nothing is
    // moved. Otherwise a button shows at its own indexed place when its count is above 0, so a
    // powerup with count 0 leaves a gap rather than closing up the row.
    for (int i = 0; i < powerup_count; ++i) {
        PowerupControl* control = powerup_control(i);
        if (!control)
            continue;
        const int count = m_powerups[std::size_t(i)];
        control->set_variable("count", std::to_string(count));
        if (m_highlight != -1) {
            control->set_hidden(i != m_highlight);
        } else if (count > 0) {
            control->set_hidden(false);
            control->set_position(powerup_place(i));
        } else {
            control->set_hidden(true);
        }
    }
}

void TopPanel::set_record(const FieldSettings& record, bool immediate)
{
    m_lives = record.m_lives;
    if (record.m_powerups != m_powerups) {
        m_powerups = record.m_powerups;
        update_powerups();
    }
    // With immediate, the counter jumps to the new score. Otherwise draw_score's update call moves
    // the shown value on each frame.
    if (record.m_score != m_score) {
        m_score = record.m_score;
        if (immediate)
            m_score_counter.set(m_score);
    }
}

void TopPanel::set_highlight(int index)
{
    KQ_ASSERT(index >= -1 && index < powerup_count);
    if (index == m_highlight)
        return;
    // The old highlight's timers are killed so a move still running does not go on after the
    // highlight changes.
    if (m_highlight != -1 && powerup_control(m_highlight))
        powerup_control(m_highlight)->kill_timers();
    m_highlight = index;
    update_powerups();
    // The new highlight gets move_to with its row place, the row origin and highlight_slide_ms.
    if (index != -1 && powerup_control(index))
        powerup_control(index)->move_to(powerup_place(index), m_powerups_origin, highlight_slide_ms);
}

void TopPanel::draw(Artist& artist)
{
    Control::draw(artist);
    // The move row is drawn at the panel's origin, and the lives row at the origin read from the
    // skin.
    draw_row(artist, m_move, {0, 0}, m_moves);
    draw_row(artist, m_life, m_life_origin, m_lives);
    draw_fill(artist);
    draw_score(artist);
}

void TopPanel::draw_row(Artist& artist, ImageSprite& sprite, Vector2<int> origin, int count)
{
    // The sprite's width is rounded to whole pixels. Each copy is translated one width further,
    // and pop_transformation undoes the translation so the next copy starts from the row origin.
    const int width = int(std::lround(sprite.size().x));
    for (int i = 0; i < count; ++i) {
        artist.push_translation(Vector2<int>{origin.x + i * width, origin.y});
        sprite.render(artist);
        artist.pop_transformation();
    }
}

void TopPanel::draw_fill(Artist& artist)
{
    // The bar follows the counter's shown value, not m_score, so it grows while the counter counts
    // up. The size is set only when the width actually changes.
    const float width = m_fill_width * upgrade_fraction(m_score_counter.value(), current_difficulty());
    if (width != m_score_fill.size().x)
        m_score_fill.set_size(Vector2<float>{width, m_score_fill.size().y});
    m_score_fill.render(artist);
}

void TopPanel::draw_score(Artist& artist)
{
    // The counter advances before it is read, and the text object is reset only when the digits
    // differ.
    m_score_counter.update(m_score);
    const std::string text = std::to_string(m_score_counter.value());
    if (text != m_score_text.text())
        m_score_text.set_text(text);
    m_score_text.render(artist);
}

}
