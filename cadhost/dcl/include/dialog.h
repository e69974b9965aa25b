// One dialog made from a loaded file: its tiles' values and its run state.
#pragma once

#include "dcl_tree.h"

#include <optional>
#include <string>
#include <vector>

namespace cadhost::dcl {

// A tile as the running dialog shows it; tiles without a key are shown only.
struct Field {
    std::string key;
    std::string type;
    std::string label;
    std::string value;
    int group = -1;  // radio buttons of one cluster share it
    long long min_value = 0;
    long long max_value = 10000;
    std::size_t edit_limit = 0;  // 0: no limit
    bool is_default = false;
    bool is_cancel = false;
    bool has_action = false;
};

class Dialog {
public:
    // A fresh instance of the expanded dialog tile root, values as the file gives them.
    Dialog(int file_id, std::string name, const Tile& root);

    // Sets a tile's value the way the tile takes it (toggles and radio buttons
    // "0"/"1" with one radio on per cluster, sliders clamped, edit boxes cut);
    // false when no tile has the key.
    bool set_value(const std::string& key, const std::string& value);
    // The value of the first tile with the key; nullopt when there is none.
    std::optional<std::string> value(const std::string& key) const;
    // The first tile with the key, or null.
    Field* find(const std::string& key);
    const Field* find(const std::string& key) const;
    // The button that OK (want_cancel false) or Cancel (true) presses, or null.
    Field* role_button(bool want_cancel);

    // The dialog's name, its label and its tiles in file order.
    const std::string& name() const { return name_; }
    const std::string& title() const { return title_; }
    const std::vector<Field>& fields() const { return fields_; }
    int file_id() const { return file_id_; }

    bool running = false;
    bool finished = false;
    bool retired = false;            // its file was unloaded or re-used while it ran
    std::optional<int> done_status;  // set by done() from an action

private:
    void collect(const Tile& tile, int parent_group);
    void store(Field& field, const std::string& value);

    int file_id_;
    std::string name_;
    std::string title_;
    std::vector<Field> fields_;
    int next_group_ = 0;
};

}  // namespace cadhost::dcl
