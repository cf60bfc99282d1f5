/*
 * Builds the new-player dialog from its children "name", "ok" and "cancel", and routes every
 * signal through run_deferred so the handlers run after the event that raised them. Validity is
 * judged on the raw text with is_valid_profile_name, while lookups and creation use the cleaned
 * name from clean_profile_name. A profile is selected only from on_close, and only for an "ok"
 * result with a valid name.
 */
#include "game/shell/dialogs/new_profile_dlg.h"

#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "engine/ui/message_dialog.h"
#include "game/shell/app/game.h"
#include "game/shell/progress/save_checks.h"

namespace kq {

NewProfileDlg::NewProfileDlg()
{
    m_name.set_up(CIChild(this, "name"));
    m_ok.set_up(CIChild(this, "ok"));
    m_cancel.set_up(CIChild(this, "cancel"));
    // The click only queues on_ok, so closing or opening a message box never happens inside the
    // button's own handler.
    m_ok.on_click().connect([this] { run_deferred(this, [this] { on_ok(); }); }, this);
    m_cancel.on_click().connect([this] { run_deferred(this, [this] { close(dialog_result_cancel()); }); }, this);
    m_name.on_change().connect([this] { run_deferred(this, [this] { update_ok(); }); }, this);
    m_name.on_enter().connect([this] { run_deferred(this, [this] { on_ok(); }); }, this);
}

NewProfileDlg::~NewProfileDlg()
{
    // Detached while the children still exist, so they leave the tree with the dialog.
    detach();
}

void NewProfileDlg::on_attached()
{
    Dialog::on_attached();
    m_cancel.set_disabled(false);
    // The box is emptied on every attach, so "ok" starts disabled until a valid name is typed.
    m_ok.set_disabled(true);
    m_name.set_text(std::string());
}

void NewProfileDlg::on_close(StrCache result)
{
    // Validity is checked again here, so an "ok" close never selects an invalid name.
    if (result == dialog_result_ok() && name_is_valid())
        Game::instance()->select_profile(typed_name());
}

std::string NewProfileDlg::typed_name() const
{
    return clean_profile_name(m_name.text());
}

bool NewProfileDlg::name_is_valid() const
{
    return is_valid_profile_name(m_name.text());
}

void NewProfileDlg::update_ok()
{
    const bool disabled = !name_is_valid();
    if (m_ok.is_disabled() != disabled)
        m_ok.set_disabled(disabled);
}

void NewProfileDlg::on_ok()
{
    if (!name_is_valid()) {
        m_name.take_focus();
        return;
    }
    // The lookup uses the cleaned name, so a name that differs from an existing one only by
    // surrounding spaces counts as taken.
    if (!Game::instance()->find_profile(typed_name())) {
        close(dialog_result_ok());
        return;
    }
    MessageDialog present;
    present.set_up(CIIndependent(SkinPath("dialogs.profile_present")));
    present.set_variable("profile", typed_name());
    // run_modal blocks in a nested loop until the message is dismissed; the dialog itself stays
    // open.
    present.run_modal(*this);
    // Back to the name, so that the player can change it at once.
    m_name.take_focus();
}

}
