#pragma once

// Translation between the Windows clipboard formats that clips are made of and
// the X selection targets that Linux programs offer and ask for, in both
// directions. Pure functions: no connection needed.

#include <wx/buffer.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The bytes of one Windows clipboard format. A marker format (offered without
// data, like "Clipboard Viewer Ignore") has `hasData` false.
struct ClipboardFormatBytes
{
    int format = 0;
    std::string bytes;
    bool hasData = true;
};

// Where the data of one Windows format comes from: the owner's targets that
// can supply it, best first.
struct FormatSource
{
    int format = 0;
    std::vector<std::string> targets;
};

// One target of our own offer: its name, the type its data is sent with and
// the data (8-bit items).
struct TargetBytes
{
    std::string target;
    std::string type;
    std::shared_ptr<const std::string> bytes;
};

extern const char* const passwordManagerHintTarget; // "x-kde-passwordManagerHint"
extern const char* const viewerIgnoreFormatName;    // "Clipboard Viewer Ignore"

// Targets of the selection protocol itself, never data.
bool IsProtocolTarget(std::string_view target);

// The Windows formats that an owner's targets present, in the owner's order
// (each format at the place of the first target that gives it). Alternative
// encodings of one thing (the text flavours, RTF, picture types, file lists)
// become one format; next to a bitmap, other picture encodings are left out.
// `hintSecret`: the password-manager hint said "secret", which presents
// "Clipboard Viewer Ignore" at the hint's place. Only the targets planned are
// registered as formats: registered ids are never given back.
std::vector<FormatSource> PlanFormats(const std::vector<std::string>& targets, bool hintSecret);

// Whether a password-manager hint value marks the data as secret.
bool IsSecretHint(std::string_view value);

// Targets that may carry the address an HTML fragment was copied from.
const std::vector<std::string>& SourceUrlTargets();
// The address in such a target's bytes (UTF-8 or UTF-16), first line only.
std::string DecodeSourceUrl(std::string_view bytes);

// Converts what `target` gave (sent with `type`) into the Windows bytes of
// `format`. `sourceUrl` is used for "HTML Format". False when the bytes
// cannot be converted (then the format has no data).
bool TargetToFormat(int format, const std::string& target, const std::string& type,
                    const std::string& bytes, const std::string& sourceUrl, std::string& out);
// The same, into a buffer.
bool TargetToFormat(int format, const std::string& target, const std::string& type,
                    const std::string& bytes, const std::string& sourceUrl, wxMemoryBuffer& out);

// The targets that offer `formats` to other programs, in the formats' order,
// each target once. Formats that cannot be converted are left out.
std::vector<TargetBytes> FormatsToTargets(const std::vector<ClipboardFormatBytes>& formats);

} // namespace platform
