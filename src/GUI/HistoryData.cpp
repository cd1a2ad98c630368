#include "GUI/HistoryData.h"

#include "Core/MyDataProvider.h"
#include "MainFrame.h"
#include "MyTabFrameBase.h"

MyDataProvider* GetHistoryDataProvider(wxWindow* window)
{
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (auto* tab = dynamic_cast<MyTabFrameBase*>(w))
            if (auto* provider = dynamic_cast<MyDataProvider*>(tab->GetDataProvider()))
                return provider;
    }
    if (mainFrame && mainFrame->pHistoryTab)
        return dynamic_cast<MyDataProvider*>(mainFrame->pHistoryTab->GetDataProvider());
    return nullptr;
}
