#pragma once

// The snippets tab as its tree and the snippets provider see it: the tree's
// parent window, which ignores the tree's selection changes while the tree is
// being rebuilt, holds the snippets database and the search text, and hides
// its tooltips when a snippet is dragged. The snippets tab implements it.

#include <wx/string.h>

class SNDataProvider;

class SnippetsTab
{
public:
    virtual void SetIgnoreTreeEvents(bool ignore) = 0;
    // The tab's snippets database; null while it has none.
    virtual SNDataProvider* GetSnippetsProvider() = 0;
    // The search text; empty while the tree is not filtered.
    virtual wxString GetFilterText() = 0;
    // A snippet is about to be dragged out of the tree: the tooltips go, and
    // the drag counts as one use.
    virtual void SnippetDragStarting() = 0;

protected:
    ~SnippetsTab() = default;
};
