#include "GUI/HistoryData.h"

#include "Core/DatabaseTab.h"
#include "Core/MyDataProvider.h"

#include <wx/window.h>

MyDataProvider* GetHistoryDataProvider(wxWindow* window)
{
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (auto* tab = dynamic_cast<DatabaseTab*>(w))
            if (auto* provider = dynamic_cast<MyDataProvider*>(tab->GetDataProvider()))
                return provider;
    }
    return nullptr;
}
