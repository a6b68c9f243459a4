#include "dungeon/commands/naming.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "dungeon/world/run_tables.h"
#include "engine/run_state.h"
#include "frontend/replay_log.h"

const char name_set_line[] = "名前を設定しました。";
const char name_bad_char_line[] = "入力文字に異常コードが含まれています。名前は設定されません。";
const char name_shop_only_line[] = "値段設定は店の中以外では出来ません。名前は設定されません。";
const char name_typed_cancel_line[] = "入力がキャンセルされました。名前は設定されません。";
const char name_list_cancel_line[] = "キャンセルされました。名前は設定されません。";

namespace {

// The lead bytes of a double-byte character as names know them.
bool name_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xef); }

// Any double-byte lead of the game's text (the markup reads 0xf0..0xfc as
// leads too), for cutting at whole characters.
bool text_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

constexpr unsigned char yen = 0x5c;

}  // namespace

int price_tag_next(int category, int price) {
    const int group = category == cat_grass ? 1 : category == cat_scroll ? 2 : 0;
    const int i = price / 100;
    // A negative price cannot come from the price rules; it is treated as one
    // past the table rather than read outside it.
    if (i >= 128 || price < 0) return 1;
    price_tag_count[group][i] += 1;
    return price_tag_count[group][i];
}

std::string price_tag_text(int price, int number) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dＧ－%d", price, number);
    return buf;
}

typed_name_verdict typed_name_check(const char* text, bool pricing_allowed) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    const size_t len = std::strlen(reinterpret_cast<const char*>(s));
    for (size_t i = 0; i < len;) {
        const unsigned char c = s[i];
        if (name_lead(c)) {
            if (i + 1 >= len) break;  // half a character: the check ends at the terminator
            i += 2;
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '(' || c == ')' || c == '[' || c == ']' || c == '+' || c == '-') {
            ++i;
            continue;
        }
        if (c == yen) return (len == 1 && pricing_allowed) ? typed_name_priced : typed_name_shop_only;
        return typed_name_bad_char;
    }
    return typed_name_ok;
}

void name_fit(char (&field)[item_name_len], const char* name) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(name ? name : "");
    size_t n = 0;
    while (s[n] && n < size_t(name_max_bytes)) {
        const size_t w = text_lead(s[n]) ? 2 : 1;
        if (w == 2 && (s[n + 1] == 0 || n + 2 > size_t(name_max_bytes))) break;
        n += w;
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, s, n);
}

void item_kind_give_name(item_def* def, const char* name) {
    if (!def) return;
    // Every name the game offers or lets the player type fits the replay's
    // twenty bytes; a longer one would part live and played-back runs.
    assert(std::strlen(name ? name : "") <= size_t(name_max_bytes));
    def->kind_named = 1;
    name_fit(def->given_name, name);
}

void name_records_put(const char* name) {
    if (current_run.replay_state != 2) return;
    unsigned char bytes[name_replay_bytes] = {};
    const size_t n = name ? std::strlen(name) : 0;
    std::memcpy(bytes, name, n < sizeof bytes ? n : sizeof bytes);
    for (int i = 0; i < name_replay_bytes; i += 2) replay_put(rec_name_chars, bytes[i], bytes[i + 1]);
}

void name_record_none() {
    if (current_run.replay_state != 2) return;
    replay_put(rec_name_none, 0, 0);
}

bool name_records_read(char (&out)[name_replay_bytes + 1]) {
    char bytes[name_replay_bytes + 1] = {};
    for (int i = 0; i < name_replay_bytes / 2; ++i) {
        const replay_record r = replay_next();
        if (r.code != rec_name_chars) {
            out[0] = 0;
            return false;
        }
        bytes[2 * i] = static_cast<char>(r.a & 0xff);
        bytes[2 * i + 1] = static_cast<char>(r.b & 0xff);
    }
    char fitted[item_name_len];
    name_fit(fitted, bytes);
    std::memcpy(out, fitted, sizeof out - 1);
    out[name_replay_bytes] = 0;
    return true;
}
