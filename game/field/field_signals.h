#pragma once

#include "engine/base/socket.h"
#include "game/field/aim_state.h"
#include "game/field/field_enums.h"

namespace kq {

class Item;

/// The signals through which the game learns what happens on a field. Each is emitted at
/// once, inside the field's operation that made the change. Torn down last of the field, each
/// disconnects every handler connected through it.
class FieldSignals
{
public:
    Socket<void(GameState)>& on_game_state_changed() { return m_on_game_state_changed; }
    Socket<void(GameMode)>& on_mode_changed() { return m_on_mode_changed; }
    Socket<void()>& on_launch() { return m_on_launch; }
    Socket<void()>& on_shot_scored() { return m_on_shot_scored; }
    Socket<void()>& on_turn_step() { return m_on_turn_step; }
    Socket<void(int)>& on_chain() { return m_on_chain; }
    Socket<void()>& on_field_signal_7() { return m_on_field_signal_7; }
    Socket<void()>& on_meter_changed() { return m_on_meter_changed; }
    Socket<void()>& on_meter_overload() { return m_on_meter_overload; }
    Socket<void()>& on_items_changed() { return m_on_items_changed; }
    Socket<void()>& on_powerups_changed() { return m_on_powerups_changed; }
    Socket<void()>& on_progress_changed() { return m_on_progress_changed; }
    Socket<void(Item*)>& on_piece_dying() { return m_on_piece_dying; }
    Socket<void(Item*)>& on_piece_exploded() { return m_on_piece_exploded; }
    Socket<void(Item*)>& on_item_removed() { return m_on_item_removed; }
    /// Emitted first thing when the field is torn down, while all of it still stands: those
    /// that keep a plain pointer to the field let go of it here.
    Socket<void()>& on_destroyed() { return m_on_destroyed; }

private:
    // Declared in the order of the field's data model: teardown runs it backwards.
    Socket<void(GameState)> m_on_game_state_changed;
    Socket<void(GameMode)> m_on_mode_changed;
    Socket<void()> m_on_launch;
    Socket<void()> m_on_shot_scored;
    Socket<void()> m_on_turn_step;
    Socket<void(int)> m_on_chain;
    Socket<void()> m_on_field_signal_7;
    Socket<void()> m_on_meter_changed;
    Socket<void()> m_on_meter_overload;
    Socket<void()> m_on_items_changed;
    Socket<void()> m_on_powerups_changed;
    Socket<void()> m_on_progress_changed;
    Socket<void(Item*)> m_on_piece_dying;
    Socket<void(Item*)> m_on_piece_exploded;
    Socket<void(Item*)> m_on_item_removed;
    Socket<void()> m_on_destroyed;
};

}
