/*
 * Converts text between UTF-8 and UTF-16 one code point at a time and carries it across JNI as
 * UTF-16 units. toJava and fromJava wrap the two converters, which need no Java environment
 * themselves. Whatever cannot be decoded becomes U+FFFD, so the output is well-formed in both
 * directions. Java failures are cleared and logged here; the caller sees only an empty result.
 */
#include "jni/utils/JavaText.h"

#include "jni/utils/BridgeLog.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos` and advances past it; malformed or overlong input yields U+FFFD.
char32_t decodeUtf8(const std::string& text, size_t& pos) {
    // Needs pos < text.size(). The lead byte is consumed even when it proves invalid, so a
    // decoding loop moves on.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        // `minimum` is the smallest code point that needs this length. C0 80 decodes to 0, below
        // 0x80, and is rejected as overlong.
        extra = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is left unread: in E2 41 the E2 yields U+FFFD and the
        // 41 is then decoded as "A".
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return kReplacement;
        code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < minimum || code > 0x10FFFF || surrogate ? kReplacement : code;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string JavaText::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input, since no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t code = decodeUtf8(text, pos);
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its lower ten,
            // 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string JavaText::utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // The reverse: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. Both units are used
            // up, hence the extra step of `i`.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else {
            // A surrogate without its partner has no valid UTF-8 form.
            appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacement : unit);
        }
    }
    return out;
}

JniLocalRef<jstring> JavaText::toJava(JNIEnv* env, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    jstring string =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    // The exception must not stay pending, because most JNI calls are forbidden while one is.
    if (env->ExceptionCheck() || string == nullptr) {
        env->ExceptionClear();
        bridgeLog("JavaText: no memory for a string of %zu bytes", text.size());
        return {env, nullptr};
    }
    return {env, string};
}

std::string JavaText::fromJava(JNIEnv* env, jstring text) {
    if (text == nullptr) return "";
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies into our own buffer, so there are no pinned characters to release on either way out.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        bridgeLog("JavaText: reading a Java string failed");
        return "";
    }
    return utf16ToUtf8(units);
}
