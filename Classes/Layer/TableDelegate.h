// Listener of a paging TableView.
#pragma once

class TableDelegate {
public:
    virtual ~TableDelegate() = default;
    // The list has settled on pageIndex (0 = first page).
    virtual void onScrollEnd(int pageIndex) = 0;
    // A page turn has started.
    virtual void playScrollSound() = 0;

    class Nobody;
};

// Hears nothing: what a table reports to while no one listens.
class TableDelegate::Nobody final : public TableDelegate {
public:
    void onScrollEnd(int) override {}
    void playScrollSound() override {}
};
