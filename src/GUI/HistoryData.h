#pragma once

// How the clip tools reach the clip database: through the history tab they
// were opened from, else through the main window's history tab.

class MyDataProvider;
class wxWindow;

// The clip database of the tab that `window` lies in (itself or an
// ancestor), else of the main window's history tab; null when there is none.
MyDataProvider* GetHistoryDataProvider(wxWindow* window);
