#include "ClipDatabaseSupport.h"

#include "Base/CfHtml.h"
#include "Core/ClipFormatNames.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/UnicodeFunctions.h"

#include <wx/fileconf.h>

#include <fstream>
#include <sstream>

namespace cliptest {

void PrepareEngine()
{
    RegisterUnicodeExtension();
}

class Reports::Recorder : public wxLog
{
public:
    std::vector<wxString> errors;
    std::vector<wxString> warnings;
    std::vector<wxString> asserts;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            errors.push_back(message);
        else if (level == wxLOG_Warning)
            warnings.push_back(message);
    }
};

namespace {

Reports::Recorder* activeRecorder = nullptr;
wxAssertHandler_t previousAssertHandler = nullptr;

void RecordAssert(const wxString&, int, const wxString&, const wxString&, const wxString& message)
{
    if (activeRecorder)
        activeRecorder->asserts.push_back(message);
}

} // namespace

Reports::Reports() : recorder(new Recorder())
{
    previous = wxLog::SetActiveTarget(recorder);
    activeRecorder = recorder;
    previousAssertHandler = wxSetAssertHandler(RecordAssert);
}

Reports::~Reports()
{
    wxSetAssertHandler(previousAssertHandler);
    activeRecorder = nullptr;
    wxLog::SetActiveTarget(previous);
    delete recorder;
}

const std::vector<wxString>& Reports::Errors() const
{
    return recorder->errors;
}

const std::vector<wxString>& Reports::Warnings() const
{
    return recorder->warnings;
}

const std::vector<wxString>& Reports::Asserts() const
{
    return recorder->asserts;
}

void Reports::Clear()
{
    recorder->errors.clear();
    recorder->warnings.clear();
    recorder->asserts.clear();
}

namespace {

MCFormatDataPtr MakeFormat(int id, const void* bytes, size_t size)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes, size);
    return format;
}

} // namespace

MCContentData TextClip(const wxString& text, const wxString& appname)
{
    std::string bytes;
    for (wxUniChar c : text) {
        // Enough for the test texts: characters of the Basic Multilingual Plane.
        const unsigned unit = c.GetValue();
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    }
    bytes.append(2, '\0');

    MCContentData clip;
    clip.AddFormat(MakeFormat(CF_UNICODETEXT, bytes.data(), bytes.size()));
    clip.title = text.Left(70);
    clip.description = text;
    clip.type = 1;
    clip.appname = appname;
    clip.apptitle = appname + " - window";
    return clip;
}

MCContentData HtmlClip(const std::string& html, const std::string& sourceUrl)
{
    const std::string bytes = platform::MakeCfHtml(html, sourceUrl);
    MCContentData clip;
    clip.AddFormat(MakeFormat(GetFormatIdByName("HTML Format"), bytes.data(), bytes.size()));
    clip.title = wxString::FromUTF8(html);
    clip.type = 3;
    return clip;
}

wxMemoryBuffer Blob(const MCContentDataBase& clip)
{
    return MakeClipBlob(clip);
}

std::string Bytes(const wxMemoryBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

int StoreCaptured(MyDataProvider& provider, const MCContentData& clip,
                  DuplicateCheckList* duplicates, bool checkDup)
{
    MCContentData record = clip;
    record.data = MakeClipBlob(clip);
    if (record.data.IsEmpty())
        return -1;
    int id = -1;
    provider.StoreClip(record, duplicates, checkDup, SqlDatabase::defaultBusyTimeoutMs, id);
    return id;
}

ScopedConfig::ScopedConfig(const std::string& folder)
    : config(new wxFileConfig("Kestrilog", wxEmptyString,
                              wxString::FromUTF8(folder + "/kestrilog.cfg"), wxEmptyString,
                              wxCONFIG_USE_LOCAL_FILE))
{
    delete wxConfigBase::Set(config);
}

ScopedConfig::~ScopedConfig()
{
    delete wxConfigBase::Set(nullptr);
}

} // namespace cliptest
