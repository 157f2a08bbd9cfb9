/*
 * Turns the differences between two JSON documents into a list of patch operations, applies such a
 * list, and prints documents, patches and line differences as text. Comparing goes through
 * diff_into, which handles objects itself and passes arrays to diff_arrays; the two call each
 * other and append to one shared list. Applying runs the list in order, each operation on the
 * document the earlier ones left, so the array positions written while comparing are those valid
 * at that moment. Key order counts as content throughout. The line comparison stands apart and
 * works on plain text.
 */
#include "json_patch.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace golden {

namespace {

// Equal as the save file writes them: same kinds, same numbers, same key order.
bool same(const Json& a, const Json& b) {
    // Compared first because == on Json treats 1 and 1.0 as equal, while their saved texts differ.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size()) return false;
            // Both objects are walked in step, so {"a":1,"b":2} and {"b":2,"a":1} differ at the
            // first key. The size check above keeps j from running past the end.
            for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
                if (i.key() != j.key() || !same(i.value(), j.value())) return false;
            return true;
        }
        case Json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!same(a[i], b[i])) return false;
            return true;
        }
        case Json::value_t::number_float: {
            const double x = a.get<double>(), y = b.get<double>();
            // 0.0 == -0.0 holds, but they are written differently, so the sign is compared too.
            return x == y && std::signbit(x) == std::signbit(y);
        }
        default:
            return a == b;
    }
}

// Makes a key usable as one path step: "a/b~c" becomes "a~1b~0c". Working character by character
// keeps the added '~' from being escaped again. split_pointer undoes it.
std::string escape_token(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Splits a path into unescaped steps: "/a~1b/0" gives "a/b" and "0". An empty path gives no steps
// and means the whole document, while "/" gives one empty step, the member with an empty key. A
// '~' not followed by 0 or 1 is kept as it is.
std::vector<std::string> split_pointer(const std::string& path) {
    std::vector<std::string> tokens;
    if (path.empty()) return tokens;
    if (path[0] != '/') throw std::runtime_error("path does not start with '/': " + path);
    std::string token;
    // Runs one past the last character so that the final step is stored as well.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            tokens.push_back(token);
            token.clear();
        } else if (path[i] == '~' && i + 1 < path.size() && (path[i + 1] == '0' || path[i + 1] == '1')) {
            token += path[i + 1] == '0' ? '~' : '/';
            ++i;
        } else {
            token += path[i];
        }
    }
    return tokens;
}

// Appends one operation. A null pointer leaves out "value", as a removal needs; a JSON null passed
// by address is still written.
void op(Json& ops, const char* name, const std::string& path, const Json* value = nullptr) {
    Json o = Json::object();
    o["op"] = name;
    o["path"] = path;
    if (value) o["value"] = *value;
    ops.push_back(std::move(o));
}

void diff_into(const Json& a, const Json& b, const std::string& path, Json& ops);

// Strips the equal head and tail, then describes the middle. For [1,2,3,4] to [1,5,4] the head and
// tail are one element each, leaving [2,3] against [5]: the result is replace /1 with 5, then
// remove /2.
void diff_arrays(const Json& a, const Json& b, const std::string& path, Json& ops) {
    const std::size_t n = a.size(), m = b.size();
    std::size_t pre = 0;
    while (pre < n && pre < m && same(a[pre], b[pre])) ++pre;
    // Limited to what the head left over, so no element counts twice: for [1,1] against [1] the
    // head takes one, the tail none, and one removal remains.
    std::size_t suf = 0;
    while (suf < n - pre && suf < m - pre && same(a[n - 1 - suf], b[m - 1 - suf])) ++suf;
    const std::size_t ra = n - pre - suf, rb = m - pre - suf;
    // With equal counts nothing shifts, so elements are compared index by index and the table
    // below is not needed.
    if (ra == rb) {  // changed in place (the map's tiles, a company's records)
        for (std::size_t i = pre; i < pre + ra; ++i) diff_into(a[i], b[i], path + "/" + std::to_string(i), ops);
        return;
    }
    // The table grows with ra * rb: 2000 by 2000 elements still fit, at 4 bytes a cell about 16
    // MB. Beyond that the whole array is replaced, which is longer but equally correct.
    if (ra * rb > 4'000'000) {
        op(ops, "replace", path, &b);
        return;
    }
    // Longest common run of the middle parts, then a walk that pairs a removed element with an
    // added one where both sit between the same matches (a changed record reads as its changes).
    std::vector<std::string> ta(ra), tb(rb);
    // Each element is turned into text once, so filling the table mostly compares strings and
    // calls same() only where the texts agree.
    for (std::size_t i = 0; i < ra; ++i) ta[i] = a[pre + i].dump();
    for (std::size_t j = 0; j < rb; ++j) tb[j] = b[pre + j].dump();
    std::vector<std::vector<std::uint32_t>> len(ra + 1, std::vector<std::uint32_t>(rb + 1, 0));
    // len[i][j] is the length of the longest common run, gaps allowed, of a's middle from i and
    // b's middle from j. Each cell reads the row below and the column to the right, so filling
    // goes backwards from the extra row and column of zeros.
    for (std::size_t i = ra; i-- > 0;)
        for (std::size_t j = rb; j-- > 0;)
            len[i][j] = ta[i] == tb[j] && same(a[pre + i], b[pre + j]) ? len[i + 1][j + 1] + 1
                                                                       : std::max(len[i + 1][j], len[i][j + 1]);
    // at is the index in the array as patched so far. Kept, paired and added elements move it on;
    // a removal does not, because the next element slides into its place.
    std::size_t i = 0, j = 0, at = pre;
    while (i < ra || j < rb) {
        if (i < ra && j < rb && ta[i] == tb[j] && len[i][j] == len[i + 1][j + 1] + 1) {
            ++i, ++j, ++at;
            continue;
        }
        const std::size_t i0 = i, j0 = j;
        // Collects everything up to the next kept pair. It skips the side whose loss keeps the
        // longer run, and a's element on a tie.
        while (i < ra || j < rb) {
            if (i < ra && j < rb && ta[i] == tb[j] && len[i][j] == len[i + 1][j + 1] + 1) break;
            if (j >= rb || (i < ra && len[i + 1][j] >= len[i][j + 1])) ++i;
            else ++j;
        }
        const std::size_t removed = i - i0, added = j - j0, paired = std::min(removed, added);
        for (std::size_t k = 0; k < paired; ++k, ++at)
            diff_into(a[pre + i0 + k], b[pre + j0 + k], path + "/" + std::to_string(at), ops);
        // Repeats the same path on purpose: removing two neighbours at 5 is written as two
        // removals of /5.
        for (std::size_t k = paired; k < removed; ++k) op(ops, "remove", path + "/" + std::to_string(at));
        for (std::size_t k = paired; k < added; ++k, ++at) op(ops, "add", path + "/" + std::to_string(at), &b[pre + j0 + k]);
    }
}

void diff_into(const Json& a, const Json& b, const std::string& path, Json& ops) {
    if (same(a, b)) return;
    if (a.is_object() && b.is_object()) {
        // Removing keys keeps the others in place and new keys go to the end; any other order
        // change replaces the object whole.
        std::vector<std::string> order;
        // Builds the key order that patching a would give: a's surviving keys, then b's new ones.
        // From {x,y,z} to {x,z,w} this is x,z,w and fits; to {z,x} it is x,z, so the object is
        // replaced whole.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (b.contains(it.key())) order.push_back(it.key());
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key())) order.push_back(it.key());
        std::size_t k = 0;
        bool in_order = true;
        // order holds each key of b exactly once, so k stays in range.
        for (auto it = b.begin(); it != b.end(); ++it, ++k)
            if (order[k] != it.key()) in_order = false;
        if (!in_order) {
            op(ops, "replace", path, &b);
            return;
        }
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key())) op(ops, "remove", path + "/" + escape_token(it.key()));
        for (auto it = a.begin(); it != a.end(); ++it)
            if (b.contains(it.key())) diff_into(it.value(), b.at(it.key()), path + "/" + escape_token(it.key()), ops);
        // New keys are added in b's order, since each one lands at the end of the object.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key())) op(ops, "add", path + "/" + escape_token(it.key()), &it.value());
        return;
    }
    if (a.is_array() && b.is_array()) {
        diff_arrays(a, b, path, ops);
        return;
    }
    // Reached for differing plain values and for values of different kinds, such as an object that
    // became an array.
    op(ops, "replace", path, &b);
}

// Turns a path step into an index or throws. For an array of 3, "3" and "-" are accepted only with
// allow_end, as an insertion at the end. The digit check comes before stoul, which would accept a
// sign or ignore trailing text.
std::size_t array_index(const std::string& token, std::size_t size, bool allow_end) {
    if (token == "-" && allow_end) return size;
    if (token.empty() || token.find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("not an array index: " + token);
    const std::size_t index = std::stoul(token);
    if (index > size || (index == size && !allow_end)) throw std::runtime_error("array index out of range: " + token);
    return index;
}

Json& child(Json& node, const std::string& token) {
    if (node.is_object()) {
        // Checked first because [] on an object would quietly create the missing member.
        if (!node.contains(token)) throw std::runtime_error("no member: " + token);
        return node[token];
    }
    if (node.is_array()) return node[array_index(token, node.size(), false)];
    throw std::runtime_error("cannot step into a value at: " + token);
}

// True when the element is an object holding at least these members with the same values; further
// members do not matter. An empty members object therefore matches every object.
bool has_members(const Json& element, const Json& members) {
    if (!element.is_object()) return false;
    for (auto it = members.begin(); it != members.end(); ++it)
        if (!element.contains(it.key()) || !same(element.at(it.key()), it.value())) return false;
    return true;
}

// Changes doc in place and throws when the operation does not fit it. Besides add, remove and
// replace it knows merge_each, which standard JSON Patch lacks.
void apply_one(Json& doc, const Json& o) {
    const std::string name = o.at("op").get<std::string>();
    const std::vector<std::string> tokens = split_pointer(o.at("path").get<std::string>());
    if (tokens.empty()) {
        if (name != "replace" && name != "add") throw std::runtime_error("cannot " + name + " the whole document");
        doc = o.at("value");
        return;
    }
    Json* parent = &doc;
    // Stops before the last step, as adding and removing need the container and not the target.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) parent = &child(*parent, tokens[i]);
    const std::string& last = tokens.back();
    if (name == "add") {
        // On an object an existing key gets the new value; on an array the later elements move up
        // by one.
        if (parent->is_object()) (*parent)[last] = o.at("value");
        else if (parent->is_array()) parent->insert(parent->begin() + static_cast<std::ptrdiff_t>(array_index(last, parent->size(), true)), o.at("value"));
        else throw std::runtime_error("cannot add into a value at: " + last);
    } else if (name == "remove") {
        if (parent->is_object()) {
            if (parent->erase(last) == 0) throw std::runtime_error("no member to remove: " + last);
        } else if (parent->is_array()) {
            parent->erase(array_index(last, parent->size(), false));
        } else {
            throw std::runtime_error("cannot remove from a value at: " + last);
        }
    } else if (name == "replace") {
        // Going through child makes replacing a missing target an error instead of an addition.
        child(*parent, last) = o.at("value");
    } else if (name == "merge_each") {
        Json& list = child(*parent, last);
        if (!list.is_array()) throw std::runtime_error("merge_each needs an array");
        // Without "where" every object in the list is chosen, and without "except" none is left
        // out. An element is skipped as soon as one entry of "except" matches it.
        const Json where = o.value("where", Json::object());
        const Json except = o.value("except", Json::array());
        for (Json& element : list) {
            if (!has_members(element, where)) continue;
            if (std::any_of(except.begin(), except.end(), [&](const Json& e) { return has_members(element, e); })) continue;
            // Merges one level deep: a nested object is overwritten whole, and a null is stored,
            // not taken as a removal.
            for (auto it = o.at("value").begin(); it != o.at("value").end(); ++it) element[it.key()] = it.value();
        }
    } else {
        throw std::runtime_error("unknown operation: " + name);
    }
}

// A final newline adds no empty line, so "a\nb\n" and "a\nb" give the same two lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

Json diff(const Json& from, const Json& to) {
    Json ops = Json::array();
    diff_into(from, to, "", ops);
    return ops;
}

// Works on its own copy, so the caller's document is unchanged even when an operation throws.
Json apply_patch(Json doc, const Json& ops) {
    if (!ops.is_array()) throw std::runtime_error("a patch is an array of operations");
    for (std::size_t i = 0; i < ops.size(); ++i) {
        try {
            apply_one(doc, ops[i]);
        } catch (const std::exception& e) {
            // Adds the operation's position, counted from 1, and its text; errors from the JSON
            // library and from stoul pass through here too.
            throw std::runtime_error("patch operation " + std::to_string(i + 1) + " (" + ops[i].dump(-1, ' ', false) + "): " + e.what());
        }
    }
    return doc;
}

// Writes one operation per line, so that line_diff on two patches shows whole operations.
std::string patch_text(const Json& ops) {
    if (ops.empty()) return "[]\n";
    std::string out = "[\n";
    for (std::size_t i = 0; i < ops.size(); ++i) {
        out += "  {";
        bool first = true;
        for (auto it = ops[i].begin(); it != ops[i].end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += Json(it.key()).dump(-1, ' ', false) + ": " + it.value().dump(-1, ' ', false);
        }
        out += i + 1 < ops.size() ? "},\n" : "}\n";
    }
    return out + "]\n";
}

// Indents by 4, leaves non-ASCII text unescaped and adds no final newline. The golden tests
// compare this with the simulator's save byte for byte, so the settings must match that writer.
std::string save_text(const Json& doc) { return doc.dump(4, ' ', false); }

// Lists the lines only in expected with "- " and those only in actual with "+ ", without the equal
// lines between them. The result is empty when the lines agree.
std::string line_diff(const std::string& expected, const std::string& actual, std::size_t max_lines) {
    const std::vector<std::string> a = lines_of(expected), b = lines_of(actual);
    std::size_t pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre]) ++pre;
    std::size_t suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf]) ++suf;
    const std::size_t ra = a.size() - pre - suf, rb = b.size() - pre - suf;
    std::vector<std::string> out;
    // Too large for the table: all the old middle lines are listed, then all the new ones, even
    // where some agree.
    if (ra * rb > 4'000'000) {
        for (std::size_t i = 0; i < ra; ++i) out.push_back("- " + a[pre + i]);
        for (std::size_t j = 0; j < rb; ++j) out.push_back("+ " + b[pre + j]);
    } else {
        std::vector<std::vector<std::uint32_t>> len(ra + 1, std::vector<std::uint32_t>(rb + 1, 0));
        for (std::size_t i = ra; i-- > 0;)
            for (std::size_t j = rb; j-- > 0;)
                len[i][j] = a[pre + i] == b[pre + j] ? len[i + 1][j + 1] + 1 : std::max(len[i + 1][j], len[i][j + 1]);
        std::size_t i = 0, j = 0;
        while (i < ra || j < rb) {
            // Equal lines are passed over silently; on a tie the expected line comes first, so a
            // changed line reads as "- old", then "+ new".
            if (i < ra && j < rb && a[pre + i] == b[pre + j]) ++i, ++j;
            else if (j >= rb || (i < ra && len[i + 1][j] >= len[i][j + 1])) out.push_back("- " + a[pre + i++]);
            else out.push_back("+ " + b[pre + j++]);
        }
    }
    std::string text;
    // Cuts only the output: with 50 changed lines and a limit of 40, the last line reports 10
    // more.
    for (std::size_t k = 0; k < out.size() && k < max_lines; ++k) text += out[k] + "\n";
    if (out.size() > max_lines) text += "… " + std::to_string(out.size() - max_lines) + " more changed lines\n";
    return text;
}

}  // namespace golden
