#pragma once

// How the clip tools reach the clip database: through the history tab they
// were opened from.

class MyDataProvider;
class wxWindow;

// The clip database of the tab that `window` lies in (itself or an
// ancestor); null when there is none.
MyDataProvider* GetHistoryDataProvider(wxWindow* window);
