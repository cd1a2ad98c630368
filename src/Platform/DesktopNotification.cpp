#include "Platform/DesktopNotification.h"

#include "Base/EscapedExceptions.h"

#include <libnotify/notify.h>

#include <wx/log.h>

namespace platform {

struct DesktopNotification::Callbacks
{
    static void OnAction(NotifyNotification*, char*, gpointer data)
    {
        auto* self = static_cast<DesktopNotification*>(data);
        self->clicked = true;
        if (self->onClick)
            RunGuarded("answering the click of a notification", self->onClick);
    }

    static void OnClosed(NotifyNotification*, gpointer data)
    {
        auto* self = static_cast<DesktopNotification*>(data);
        const bool wasShown = self->shown;
        self->shown = false;
        // A click closes it too, and so does our own Close: neither is a
        // time-out.
        if (!wasShown || self->clicked || self->closing)
            return;
        if (self->onTimeout)
            RunGuarded("ending a notification", self->onTimeout);
    }
};

DesktopNotification::DesktopNotification() = default;

DesktopNotification::~DesktopNotification()
{
    if (!notification)
        return;
    auto* object = static_cast<NotifyNotification*>(notification);
    g_signal_handlers_disconnect_by_data(object, this);
    notify_notification_clear_actions(object);
    if (shown) {
        closing = true;
        notify_notification_close(object, nullptr);
    }
    g_object_unref(object);
}

bool DesktopNotification::Show(const wxString& title, const wxString& text, int timeoutMs)
{
    if (!notify_is_initted() && !notify_init("Kestrilog"))
        return false;
    const wxScopedCharBuffer summary = title.utf8_str();
    const wxScopedCharBuffer body = text.utf8_str();
    if (!notification) {
        NotifyNotification* created =
            notify_notification_new(summary.data(), body.data(), "dialog-information");
        g_signal_connect(created, "closed", G_CALLBACK(&Callbacks::OnClosed), this);
        // The "default" action is the one a click on the notification runs.
        notify_notification_add_action(created, "default", "Open",
                                       NOTIFY_ACTION_CALLBACK(&Callbacks::OnAction), this, nullptr);
        notification = created;
    } else {
        notify_notification_update(static_cast<NotifyNotification*>(notification), summary.data(),
                                   body.data(), "dialog-information");
    }
    auto* object = static_cast<NotifyNotification*>(notification);
    notify_notification_set_timeout(object, timeoutMs > 0 ? timeoutMs : NOTIFY_EXPIRES_DEFAULT);
    GError* error = nullptr;
    clicked = false;
    closing = false;
    shown = notify_notification_show(object, &error) != FALSE;
    if (error) {
        wxLogDebug("The desktop notification was not shown: %s", error->message);
        g_error_free(error);
    }
    return shown;
}

void DesktopNotification::Close()
{
    if (!notification || !shown)
        return;
    closing = true;
    notify_notification_close(static_cast<NotifyNotification*>(notification), nullptr);
    shown = false;
}

} // namespace platform
