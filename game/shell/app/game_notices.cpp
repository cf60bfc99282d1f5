// The notices: what the player must know about their saved progress, told once in a
// message over the screen.
#include <exception>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/ui/control_initer.h"
#include "engine/ui/deferred.h"
#include "engine/ui/message_dialog.h"
#include "engine/ui/ui.h"
#include "game/shell/app/game.h"

namespace kq {

void Game::tell(Notice notice)
{
    m_notices.push_back(std::move(notice));
    if (m_notices_live && !m_showing_notices)
        run_deferred(this, [this] {
            if (m_notices_live)
                show_notices(*ui().root());
        });
}

void Game::show_notices(Control& parent)
{
    m_notices_live = true;
    // A notice that comes while one shows waits for it in the queue.
    if (m_showing_notices)
        return;
    m_showing_notices = true;
    while (!m_notices.empty() && parent.is_attached()) {
        const Notice notice = m_notices.front();
        m_notices.pop_front();
        try {
            MessageDialog dialog;
            dialog.set_up(CIIndependent(SkinPath("dialogs.notice")));
            dialog.set_variable("notice", "{#" + notice.word + "}");
            dialog.set_variable("detail", notice.detail);
            dialog.run_modal(parent);
        } catch (const std::exception& error) {
            log_error(("Notice " + notice.word + " cannot be shown: " + error.what()).c_str(),
                      source_file_name(__FILE__), __LINE__);
        }
    }
    m_showing_notices = false;
}

}
