#pragma once

// The snippets tab as its tree and the snippets provider see it: the tree's
// parent window, which ignores the tree's selection changes while the tree is
// being rebuilt. The snippets tab implements it.

class SnippetsTab
{
public:
    virtual void SetIgnoreTreeEvents(bool ignore) = 0;

protected:
    ~SnippetsTab() = default;
};
