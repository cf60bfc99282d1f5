/*
 * Options panel that mirrors the current profile's settings in its child controls. On attach,
 * load_settings fills the boxes and the 0–100 sliders from the profile's 0–1 volumes. While the
 * panel is open, the music slider changes the music group's volume live, and a final effect-slider
 * value plays the example sample. apply writes the controls back into the profile, applies the
 * settings and saves them. close_with applies only on "ok", then sets both volumes from the
 * profile again, which undoes a previewed volume after a cancel.
 */
#include "game/shell/dialogs/options.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/host/window/platform_window.h"
#include "engine/platform/audio.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "engine/ui/dialog.h"
#include "engine/ui/ui.h"
#include "game/shell/app/game.h"

namespace kq {

namespace {

// A slider's value as a volume: the audio service gets 0 to 1 whatever the slider's range.
float volume_of(const Slider& slider)
{
    // Any slider range maps to 0–1: a value of 75 gives 0.75, 150 is clamped to 100 and gives 1.0,
    // and a negative value gives 0.
    return float(std::clamp(slider.value(), 0, 100)) * 0.01f;
}

// Shows a volume of 0 to 1 on a slider as 0 to 100, rounded half away from zero.
void show_volume(Slider& slider, float volume)
{
    // A volume of 0.456 gives 45.6, which rounds to 46. The result is then clamped into the
    // slider's range; the max keeps the upper bound no lower than the lower one, as std::clamp
    // requires.
    const long shown = std::lround(volume * 100.0f);
    const int value = int(std::clamp<long>(shown, slider.min_value(), std::max(slider.min_value(), slider.max_value())));
    if (value != slider.value())
        slider.set_value(value);
}

void set_music_volume(float volume)
{
    if (Audio* audio = Audio::instance())
        audio->set_group_volume(volume, Shell::group_music);
}

void log_failure(const char* what, const std::exception& error)
{
    // Logs the message as "what: error text" with this file's name and line.
    log_error((std::string(what) + ": " + error.what()).c_str(), source_file_name(__FILE__), __LINE__);
}

}

Options::Options()
{
    m_fullscreen.set_up(CIChild(this, "fullscreen"));
    m_hardware_cursors.set_up(CIChild(this, "hardware_cursors"));
    m_effects.set_up(CIChild(this, "effects"));
    m_tips.set_up(CIChild(this, "tips"));
    m_effect_volume.set_up(CIChild(this, "effect_volume"));
    m_music_volume.set_up(CIChild(this, "music_volume"));
    // The effect slider passes on whether the value is final. The music handler ignores the flag,
    // so every move of its slider updates the music.
    m_effect_volume.on_value().connect(
        [this](bool final) { run_deferred(this, [this, final] { on_effect_volume(final); }); }, this);
    m_music_volume.on_value().connect([this](bool) { run_deferred(this, [this] { on_music_volume(); }); }, this);
}

Options::~Options()
{
    // Pending deferred tasks capture this, so they are cancelled before the panel goes.
    cancel_deferred(this);
    // Detached while the children still exist, so they leave the tree with the panel.
    detach();
}

bool Options::offers_fullscreen(Vector2<int> desktop, Vector2<int> window)
{
    // Both dimensions must be strictly larger. A 1920×1080 desktop with a 1024×768 window offers
    // fullscreen; a window as wide as the desktop does not.
    return desktop.x > window.x && desktop.y > window.y;
}

void Options::on_attach()
{
    Control::on_attach();
    load_settings();
}

void Options::read_skin()
{
    Control::read_skin();
    m_example_sample.read_name_from_skin(path() + "effect_example");
}

void Options::load_settings()
{
    const Game* game = Game::instance();
    const Profile* profile = game ? game->m_profile : nullptr;
    // Without a profile the controls keep whatever they showed before.
    if (!profile)
        return;
    const host::DisplayMode desktop = host::current_display_mode();
    if (offers_fullscreen({desktop.width, desktop.height}, game->window().size())) {
        m_fullscreen.set_hidden(false);
        m_fullscreen.set_checked(profile->fullscreen);
    } else {
        // When the desktop is no larger than the window, the fullscreen box stays hidden, and
        // apply then leaves the profile's fullscreen value alone.
        m_fullscreen.set_hidden(true);
    }
    m_hardware_cursors.set_checked(profile->hardware_cursors);
    m_effects.set_checked(profile->effects);
    m_tips.set_checked(profile->tips);
    show_volume(m_effect_volume, profile->effect_volume);
    show_volume(m_music_volume, profile->music_volume);
}

void Options::apply()
{
    Game* game = Game::instance();
    if (!game || !game->m_profile)
        return;
    Profile& profile = *game->m_profile;
    // A hidden box was never loaded: the profile keeps its own choice.
    if (!(m_fullscreen.state() & state_hidden))
        profile.fullscreen = m_fullscreen.is_checked();
    profile.hardware_cursors = m_hardware_cursors.is_checked();
    profile.effects = m_effects.is_checked();
    profile.tips = m_tips.is_checked();
    profile.effect_volume = volume_of(m_effect_volume);
    profile.music_volume = volume_of(m_music_volume);
    // The settings are applied to the game before they are saved.
    game->apply_profile_settings();
    game->save();
}

void Options::on_effect_volume(bool final)
{
    // Values from an ongoing drag are ignored; only the released value plays the example.
    if (!final)
        return;
    // The example's group follows the saved effect volume; until the choice is stored it
    // stands at full, so the example plays at the slider's own value.
    if (Audio* audio = Audio::instance())
        audio->set_group_volume(1.0f, Shell::group_example);
    try {
        // A failure to play is logged and does not leave the deferred task.
        m_example.play(m_example_sample.get(), false, 0.0f, volume_of(m_effect_volume), 0);
    } catch (const std::exception& error) {
        log_failure("The effect example cannot play", error);
    }
}

void Options::on_music_volume()
{
    set_music_volume(volume_of(m_music_volume));
}

void Options::close_with(StrCache result)
{
    // A failure while applying is logged, and the volumes below are still set from the profile.
    try {
        if (result == dialog_result_ok())
            apply();
    } catch (const std::exception& error) {
        log_failure("The options cannot be applied", error);
    }
    // After an applied "ok" the profile holds the new volumes; otherwise it holds the old ones,
    // which replace any previewed value.
    if (const Game* game = Game::instance(); game && game->m_profile) {
        set_music_volume(game->m_profile->music_volume);
        Shell::set_effect_volume(game->m_profile->effect_volume);
    }
}

}
