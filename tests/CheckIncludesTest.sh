#!/usr/bin/env bash
# scripts/check-includes: the program's own sources pass; a small tree with
# one include planted across the layers the wrong way fails, naming the file
# and line, and the same tree with an allowed include passes.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
check=$top/scripts/check-includes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

if ! "$check" "$top/src" >"$work/out" 2>&1; then
  echo "FAIL: the sources of src/ do not pass:" && cat "$work/out"
  failed=1
fi

# A tree with one header in each layer (and one beside the planted file),
# and the file `file` holding the one include line `line`.
plant() {
  local tree=$1 file=$2 line=$3
  mkdir -p "$tree"/{Base,Platform,Utility,Core/Sql,GUI,Options,App/MainWindow,App/HistoryTab}
  for header in App/MainWindow/MainFrame.h App/MainWindow/Commands.h App/HistoryTab/CHFrame.h Base/Utf16.h Platform/Windows.h \
                Platform/XInternal.h Platform/GtkInternal.h Utility/Helpers.h Core/ClipType.h Core/Sql/SqlDatabase.h GUI/ShareDlg.h \
                GUI/CHTreeCtrl.h Options/COptionsDlg.h; do
    : >"$tree/$header"
  done
  mkdir -p "$(dirname "$tree/$file")"
  printf '// planted\n%s\n' "$line" >"$tree/$file"
}

# file | include line | expected: "pass", or a text the failure names
cases=(
  'Core/ClipRows.cpp|#include "App/MainWindow/MainFrame.h"|Core/ClipRows.cpp:2: Core may not include App'
  'Core/Tree.cpp|#include "../App/MainWindow/MainFrame.h"|Core may not include App (App/MainWindow/MainFrame.h)'
  'Options/Page.cpp|#include "App/HistoryTab/CHFrame.h"|Options may not include App (App/HistoryTab/CHFrame.h)'
  'Core/Tree.cpp|#include "GUI/ShareDlg.h"|Core may not include GUI'
  'GUI/Dlg.cpp|#include "App/MainWindow/MainFrame.h"|GUI may not include App'
  'GUI/Dlg.cpp|#include "Options/COptionsDlg.h"|GUI may not include Options'
  'Utility/Help.cpp|#include "Core/ClipType.h"|Utility may not include Core'
  'Core/Sql/SqlX.cpp|#include "Core/ClipType.h"|Sql may not include Core'
  'Platform/Win.cpp|#include "Utility/Helpers.h"|Platform may not include Utility'
  # The lowest layer needs no desktop: none of ours above it, no X, no GTK.
  'Base/Text.cpp|#include "Platform/Windows.h"|Base/Text.cpp:2: Base may not include Platform'
  'Base/Text.cpp|#include "Core/ClipType.h"|Base may not include Core'
  'Base/Text.cpp|#include <X11/Xlib.h>|only src/Platform includes <X11/Xlib.h>'
  'Base/Text.h|#include <glib.h>|only src/Platform includes <glib.h>'
  'Base/Text.cpp|#include "Platform/XInternal.h"|only src/Platform includes "Platform/XInternal.h"'
  'Core/Sql/SqlX.cpp|#include "Base/Utf16.h"|Sql may not include Base'
  'Base/Text.cpp|#include "Utf16.h"|pass'
  'Base/Text.cpp|#include <wx/string.h>|pass'
  'Platform/Win.cpp|#include "Base/Utf16.h"|pass'
  'Utility/Help.cpp|#include "Base/Utf16.h"|pass'
  'App/MyApp.cpp|#include "Base/Utf16.h"|pass'
  'Core/Clip.cpp|#include <X11/Xlib.h>|only src/Platform includes <X11/Xlib.h>'
  'Utility/Help.cpp|  #  include <gdk/gdkx.h>|only src/Platform includes <gdk/gdkx.h>'
  'App/main.cpp|#include <gtk/gtk.h>|only src/Platform includes <gtk/gtk.h>'
  'App/MainWindow/Frame.cpp|#include <X11/Xlib.h>|only src/Platform includes <X11/Xlib.h>'
  'Snippets/Tree.cpp|#include "Core/ClipType.h"|Snippets/Tree.cpp: the folder Snippets is in no layer'
  'Main.cpp|#include "Core/ClipType.h"|Main.cpp: the folder src/ is in no layer'
  'Platform/Win.cpp|#include <X11/Xlib.h>|pass'
  # The desktop's libraries, written with quotes as well as angle brackets.
  'Core/Clip.cpp|#include "gdk/gdkx.h"|only src/Platform includes "gdk/gdkx.h"'
  'GUI/Dlg.cpp|#include <xcb/xcb.h>|only src/Platform includes <xcb/xcb.h>'
  'GUI/Dlg.cpp|#include <cairo.h>|only src/Platform includes <cairo.h>'
  'Options/Page.cpp|#include <pango/pango.h>|only src/Platform includes <pango/pango.h>'
  'App/main.cpp|#include <canberra.h>|only src/Platform includes <canberra.h>'
  'App/main.cpp|#include "libnotify/notify.h"|only src/Platform includes "libnotify/notify.h"'
  'Utility/Help.cpp|#include <wx/gtk/private.h>|only src/Platform includes <wx/gtk/private.h>'
  'Core/Clip.cpp|#include <glib-object.h>|only src/Platform includes <glib-object.h>'
  'Core/Clip.cpp|#include "../Platform/XInternal.h"|only src/Platform includes "../Platform/XInternal.h"'
  'Platform/Win.h|#include "gtk/gtk.h"|a header of src/Platform includes "gtk/gtk.h"'
  'Platform/Win.cpp|#include <xcb/xcb.h>|pass'
  'Platform/Win.cpp|#include "XInternal.h"|pass'
  'Core/Clip.cpp|#include <wx/gdicmn.h>|pass'
  'Platform/Win.h|#include <X11/Xlib.h>|Platform/Win.h:2: a header of src/Platform includes <X11/Xlib.h>'
  'Platform/Win.h|#include "Platform/XInternal.h"|a header of src/Platform includes'
  'Core/Clip.cpp|#include "Platform/XInternal.h"|only src/Platform includes "Platform/XInternal.h"'
  'Platform/Win.cpp|#include "Platform/XInternal.h"|pass'
  'Platform/XInternal.h|#include <X11/Xlib.h>|pass'
  'Platform/GtkInternal.h|#include <gtk/gtk.h>|pass'
  'Platform/Win.cpp|#include "Platform/GtkInternal.h"|pass'
  'Platform/Win.h|#include "Platform/GtkInternal.h"|a header of src/Platform includes'
  'GUI/Dlg.cpp|#include "Platform/GtkInternal.h"|only src/Platform includes "Platform/GtkInternal.h"'
  'Core/Clip.cpp|#include "Core/Sql/SqlDatabase.h"|pass'
  'Core/Clip.cpp|#include "ClipType.h"|pass'
  'GUI/Dlg.cpp|#include "Core/ClipType.h"|pass'
  'Options/Page.cpp|#include "GUI/ShareDlg.h"|pass'
  'App/main.cpp|#include "Options/COptionsDlg.h"|pass'
  # The folders of the application include one another and every layer.
  'App/HistoryTab/Tab.cpp|#include "App/HistoryTab/CHFrame.h"|pass'
  'App/HistoryTab/Tab.cpp|#include "App/MainWindow/Commands.h"|pass'
  # Below the main window nothing includes it.
  'App/HistoryTab/Tab.cpp|#include "App/MainWindow/MainFrame.h"|App/HistoryTab/Tab.cpp:2: only the main window and the application include App/MainWindow/MainFrame.h'
  'App/Tray/Icon.cpp|#include "../MainWindow/MainFrame.h"|only the main window and the application include'
  'App/MyApp.cpp|#include "App/MainWindow/MainFrame.h"|pass'
  'App/MainWindow/Frame.cpp|#include "MainFrame.h"|pass'
  'App/MainWindow/Frame.cpp|#include "App/HistoryTab/CHFrame.h"|pass'
  'App/MainWindow/Frame.cpp|#include "Platform/Windows.h"|pass'
  'Core/Clip.cpp|#include <wx/string.h>|pass'
  # The trees are in src/GUI: Core holds no tree control, however written.
  'Core/Clip.cpp|#include <wx/treectrl.h>|Core/Clip.cpp:2: src/Core includes no tree control'
  'Core/Clip.h|#include "wx/treebase.h"|src/Core includes no tree control ("wx/treebase.h")'
  'Core/Sql/SqlX.cpp|#include <wx/generic/treectlg.h>|src/Core includes no tree control'
  'Core/Tree.cpp|#include "GUI/CHTreeCtrl.h"|Core may not include GUI (GUI/CHTreeCtrl.h)'
  'GUI/Tree.cpp|#include <wx/treectrl.h>|pass'
  'Utility/Help.cpp|#include <wx/treebase.h>|pass'
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  n=$((n + 1))
  tree=$work/tree$n
  plant "$tree" "$file" "$line"
  if "$check" "$tree" >"$work/out" 2>&1; then
    [ "$expected" = pass ] && continue
    echo "FAIL: $file with '$line' passed"
  else
    [ "$expected" != pass ] && grep -qF -- "$expected" "$work/out" && continue
    echo "FAIL: $file with '$line' gave:" && cat "$work/out"
  fi
  failed=1
done
exit $failed
