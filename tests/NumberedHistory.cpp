#include "NumberedHistory.h"

#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlTransaction.h"

#include <gtest/gtest.h>

namespace testsupport {

unsigned WriteNumberedClips(const wxString& file, int count)
{
    MyDataProvider provider;
    if (!provider.Open(file, "")) {
        ADD_FAILURE() << "cannot open " << file.utf8_string();
        return 0;
    }
    DuplicateCheckList duplicates(0, &provider);
    SqlTransaction transaction(*provider.GetDatabase());
    for (int i = 1; i <= count; ++i) {
        const wxString text = wxString::Format("clip %d: ", i) + wxString('x', i % 300);
        MCContentData clip;
        clip.AddFormat(MakeTextContent(text)->formats.front());
        clip.title = wxString::Format("clip %d", i);
        clip.description = text;
        clip.type = 1;
        if (provider.AddNewLogEntry(clip, &duplicates, false) != i) {
            ADD_FAILURE() << "clip " << i << " not stored in " << file.utf8_string();
            return 0;
        }
    }
    transaction.Commit();
    return static_cast<unsigned>(provider.GetDatabase()->ExecuteScalar(
        "SELECT rootpage FROM sqlite_schema WHERE name = 'log';"));
}

} // namespace testsupport
