#pragma once

// A row of a hot-key page (the hot keys page, the Smart Capture page and the
// first-run wizard): a hot-key field with its "Win + " box, and the rule by
// which a changed combination takes effect at once. The field cannot capture
// the Windows key: the box stands for bit 0x40 of the modifier byte.

#include "Options/MainFrameOptions.h"

class CMyHotKeyControlWrapper;
class OptionsHost;
class wxCheckBox;
class wxConfigBase;
class wxWindow;

// Bit of the Windows key in a modifier byte.
constexpr long windowsKeyModifier = 0x40;

// Shows `value` in the row.
void ShowHotKeyRow(CMyHotKeyControlWrapper& field, wxCheckBox& windowsKey,
                   const HotKeyValue& value);

// The pair the row shows: the field's key code and modifier byte, with 0x40
// added while the box is checked.
HotKeyValue ReadHotKeyRow(const CMyHotKeyControlWrapper& field, const wxCheckBox& windowsKey);

// The hot-key change rule for `hotKey`, from the pair loaded with its page
// (`loaded`) to the pair of its row (`chosen`):
// - the same pair: nothing happens;
// - else the hot key is released and the new pair registered (key code 0
//   registers nothing and succeeds); on success the pair is written to the
//   hot key's two keys of `config`;
// - on failure (logged with `failureText`, translated, and the line "Please,
//   select another combination in the Options.") the loaded pair is
//   registered again and nothing is written.
// Returns whether the chosen pair is in force.
bool ApplyHotKeyChange(OptionsHost& host, wxConfigBase& config, const HotKeyOption& hotKey,
                       const HotKeyValue& loaded, const HotKeyValue& chosen,
                       const char* failureText);

// Fills a row with hot key `hotKey` as the configuration holds it (its
// defaults when there is no store) and offers the row for a change only
// when `host` (null: none) has the hot key's command built: otherwise the row and its `label`
// are greyed. Returns the pair shown, the row's loaded pair.
HotKeyValue LoadHotKeyRow(const OptionsHost* host, const HotKeyOption& hotKey,
                          CMyHotKeyControlWrapper& field, wxCheckBox& windowsKey, wxWindow* label);

// Applies the change rule to an offered row (see LoadHotKeyRow); a row whose
// command is not built changes nothing.
void SaveHotKeyRow(OptionsHost* host, const HotKeyOption& hotKey, const HotKeyValue& loaded,
                   const CMyHotKeyControlWrapper& field, const wxCheckBox& windowsKey,
                   const char* failureText);
