// One table of fields per record kind: each member of a company, sales office or building with how the save file writes and reads it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "state/guarded_json.hpp"
#include "state/records.hpp"

namespace mg::save {

/// How one member of a record kind goes into the save file and comes back.
template <class Rec>
struct FieldIo {
    Json (*write)(const Rec&);
    /// True when the member holds a value that must be written even if the record does not carry its key.
    bool (*is_set)(const Rec&);
    /// Reads the member's value; `name` is the key as the reason for a refusal names it.
    void (*read)(Rec&, const Json& value, const Where& where, const std::string& name);
};

/// One member of a record kind: its key, its name in the save file and its reading and writing.
template <class Rec, class Key>
struct Field {
    Key key;
    std::string_view name;
    FieldIo<Rec> io;
};

/// Every member of a record kind, in the order of its keys.
template <class Rec, class Key>
using FieldTable = std::array<Field<Rec, Key>, static_cast<std::size_t>(Key::extra)>;

const FieldTable<CompanyRecord, CompanyKey>& company_fields();
const FieldTable<SalesOfficeRecord, OfficeKey>& office_fields();
const FieldTable<BuildingRecord, BuildingKey>& building_fields();

/// The field of a member named `name`, or null for a member this game does not know. The
/// search starts at `hint` (the field after the last one found), since files keep the table's order.
template <class Rec, class Key>
const Field<Rec, Key>* find_field(const FieldTable<Rec, Key>& table, std::string_view name, std::size_t& hint) {
    for (std::size_t n = 0; n < table.size(); ++n) {
        const std::size_t i = (hint + n) % table.size();
        if (table[i].name == name) {
            hint = i + 1;
            return &table[i];
        }
    }
    return nullptr;
}

/// A record as its save-file object: the keys it carries in their order (unknown members in
/// place), then any known key it does not carry whose value is set, so that no value is lost.
template <class Rec, class Key>
Json write_record(const Rec& rec, const FieldTable<Rec, Key>& table) {
    Json o = Json::object();
    const auto& extras = rec.keys.extras();
    std::size_t extra = 0;
    for (Key k : rec.keys.order()) {
        if (k == Key::extra) {
            if (extra < extras.size()) {
                const auto& [name, json_text] = extras[extra++];
                o[name] = Json::parse(json_text);
            }
            continue;
        }
        const auto& f = table[static_cast<std::size_t>(k)];
        o[std::string(f.name)] = f.io.write(rec);
    }
    for (const auto& f : table)
        if (!rec.keys.has(f.key) && f.io.is_set(rec)) o[std::string(f.name)] = f.io.write(rec);
    return o;
}

/// Reads a record's members in the file's order; a member this game does not know is kept as
/// it stands, at its place. Throws LoadError at the first wrong value.
template <class Rec, class Key>
Rec read_record(const Json& j, const Where& w, const FieldTable<Rec, Key>& table) {
    if (!j.is_object()) w.fail("", "がオブジェクトではありません");
    Rec r;
    std::size_t hint = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Field<Rec, Key>* f = find_field(table, it.key(), hint);
        if (!f) {
            r.keys.add_extra(it.key(), it.value().dump());
            continue;
        }
        r.keys.add(f->key);
        f->io.read(r, it.value(), w, it.key());
    }
    return r;
}

}  // namespace mg::save
