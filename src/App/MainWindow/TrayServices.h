#pragma once

// What the tray icon needs of the program besides the window it shows and
// hides (WindowPresenter) and the live options it reads (MainFrameOptions):
// the window in front when the pointer comes over it, and the achievement
// balloon's answers. `MainFrame` implements it and hands it to the icon when
// it makes one; it outlives the icon.

class TrayServices
{
public:
    // The pointer came over the tray icon: notes the window in front then,
    // which a click on the icon may no longer show.
    virtual void NoteWindowInFrontAtTrayIcon() = 0;
    // The balloon was clicked (fromMenu false): runs the share prompt.
    virtual void ShowSharePrompt(bool fromMenu) = 0;
    // The balloon went without a click.
    virtual void OnAchievementBalloonTimeout() = 0;

protected:
    virtual ~TrayServices() = default;
};
