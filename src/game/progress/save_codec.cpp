/*
 * Converts the progress record to and from the .NET binary serialization format. encodeSave writes
 * one fixed layout: stream header, library, class with its values, end mark. decodeSave is more
 * lenient: it walks the records in a loop, accepts three kinds of class record, matches members by
 * name in whatever order they come and steps over primitive members it does not know. Both
 * directions share kFields and intFields, so those two must stay in step. The first problem met
 * stops decoding and is reported as text with its byte position.
 */
#include "game/progress/save_codec.hpp"

#include <array>
#include <utility>

#include "engine/clean_text.hpp"

namespace game {

namespace {

// Record and type codes of [MS-NRBF].
enum RecordType : std::uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    // Expected by the decoder only in front of the values of a kClassWithMembers record.
    kMemberPrimitiveTyped = 8,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
};

// How a member's value is stored. The decoder accepts kBinaryPrimitive and rejects members of the
// other kinds.
enum BinaryType : std::uint8_t {
    kBinaryPrimitive = 0,
    kBinaryString = 1,
    kBinaryObject = 2,
    kBinarySystemClass = 3,
    kBinaryClass = 4,
    kBinaryObjectArray = 5,
    kBinaryStringArray = 6,
    kBinaryPrimitiveArray = 7,
};

// The encoder writes just kBoolean and kInt32; the other codes let the decoder work out how many
// bytes an unknown member takes.
enum PrimitiveType : std::uint8_t {
    kBoolean = 1,
    kByte = 2,
    kChar = 3,
    kDecimal = 5,
    kDouble = 6,
    kInt16 = 7,
    kInt32 = 8,
    kInt64 = 9,
    kSByte = 10,
    kSingle = 11,
    kTimeSpan = 12,
    kDateTime = 13,
    kUInt16 = 14,
    kUInt32 = 15,
    kUInt64 = 16,
};

// Written in the stream header and again in the class record. The decoder accepts other ids too,
// as long as those two agree.
constexpr std::int32_t kRootId = 1;
// Links the class record to the library record written before it.
constexpr std::int32_t kLibraryId = 2;

// One expected member; type is a PrimitiveType code.
struct Field {
    std::string_view name;
    std::uint8_t type;
};

// The record's members in declaration order, which is their order in files this build writes.
constexpr std::array<Field, 8> kFields = {{
    {"level", kInt32},
    {"gold", kInt32},
    {"stageLevel", kInt32},
    {"stageLimitLevel", kInt32},
    {"clearStage", kInt32},
    {"highestScore", kInt32},
    {"maxCombo", kInt32},
    {"isTutorial", kBoolean},
}};

// The pointers follow the first seven entries of kFields, so index i means the same member in
// both. They point into data, which must outlive the array.
std::array<std::int32_t*, 7> intFields(PlayerStageData& data) {
    return {&data.level,      &data.gold,         &data.stageLevel, &data.stageLimitLevel,
            &data.clearStage, &data.highestScore, &data.maxCombo};
}

class Writer {
  public:
    void byte(std::uint8_t value) { out_.push_back(value); }
    void int32(std::int32_t value) {
        // Low byte first: 300 becomes 2C 01 00 00. Going through unsigned gives negative values
        // their two's complement bits.
        auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    // LengthPrefixedString: the UTF-8 byte count in 7-bit groups, low group first, then the bytes.
    void string(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // A length of 200 is written as C8 01: the low seven bits with the continuation bit set,
        // then the remaining 1. The body runs once even for length 0, so an empty text still gets
        // its length byte.
        do {
            auto group = static_cast<std::uint8_t>(length & 0x7f);
            length >>= 7;
            out_.push_back(length != 0 ? static_cast<std::uint8_t>(group | 0x80) : group);
        } while (length != 0);
        out_.insert(out_.end(), text.begin(), text.end());
    }
    // Moves the buffer out, so it is the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(out_); }

  private:
    std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> encodeSave(const PlayerStageData& data) {
    Writer w;
    w.byte(kSerializedStreamHeader);
    w.int32(kRootId);
    w.int32(-1);  // header id: no headers
    w.int32(1);   // major version
    w.int32(0);   // minor version

    // Has to precede the class record, because the decoder rejects a library id it has not seen
    // declared.
    w.byte(kBinaryLibrary);
    w.int32(kLibraryId);
    w.string(kSaveLibraryName);

    w.byte(kClassWithMembersAndTypes);
    w.int32(kRootId);
    w.string(kSaveClassName);
    w.int32(static_cast<std::int32_t>(kFields.size()));
    // The format wants three separate runs, not one group per member: all names, then all storage
    // kinds, then all primitive codes.
    for (const Field& field : kFields) w.string(field.name);
    for (std::size_t i = 0; i < kFields.size(); ++i) w.byte(kBinaryPrimitive);
    for (const Field& field : kFields) w.byte(field.type);
    w.int32(kLibraryId);

    // intFields hands out non-const pointers, so the values are read from a copy.
    PlayerStageData copy = data;
    for (std::int32_t* value : intFields(copy)) w.int32(*value);
    // Follows the integers because isTutorial is the last entry of kFields.
    w.byte(data.isTutorial ? 1 : 0);

    w.byte(kMessageEnd);
    return w.take();
}

namespace {

// Forward-only cursor in which each read checks the bytes left and returns false instead of
// running past the end. It owns nothing: the texts it returns are views into the input, which must
// outlive them.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

    bool byte(std::uint8_t& out) {
        if (remaining() < 1) return false;
        out = bytes_[position_++];
        return true;
    }
    bool int32(std::int32_t& out) {
        if (remaining() < 4) return false;
        std::uint32_t bits = 0;
        // Mirrors Writer::int32. The cursor moves only after the length check, so a failed read
        // leaves it in place.
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t{bytes_[position_ + i]} << (8 * i);
        position_ += 4;
        out = static_cast<std::int32_t>(bits);
        return true;
    }
    bool skip(std::size_t count) {
        if (remaining() < count) return false;
        position_ += count;
        return true;
    }
    // At most five 7-bit groups, the fifth holding the top 3 bits of a non-negative 32-bit length.
    bool string(std::string_view& out) {
        std::uint32_t length = 0;
        for (int group = 0;; ++group) {
            std::uint8_t b = 0;
            if (!byte(b)) return false;
            // In the fifth group the mask rejects value bits beyond the 31st as well as the
            // continuation bit, so the loop ends here at the latest. FF FF FF FF 07 still passes
            // and gives 2147483647.
            if (group == 4 && (b & 0xf8) != 0) return false;
            length |= std::uint32_t{b & 0x7fu} << (7 * group);
            if ((b & 0x80) == 0) break;
        }
        // Checked before the view is made, so a length larger than the rest of the input never
        // forms a view.
        if (length > remaining()) return false;
        out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + position_), length);
        position_ += length;
        return true;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Names from the file go into a one-line log message: no control characters, no endless text.
std::string quoted(std::string_view name) {
    return "\"" + ls::cleanText(name, 64) + "\"";
}

// Describes the type a known member should have, so its argument comes from kFields.
const char* primitiveName(std::uint8_t type) {
    switch (type) {
        case kBoolean:
            return "Boolean";
        case kInt32:
            return "Int32";
        default:
            return "another primitive type";
    }
}

// Reads the input once from front to back. Each failing step goes through fail or truncated, which
// store the message, and the empty result or false then travels up unchanged to run.
class Decoder {
  public:
    explicit Decoder(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    // Leaves why untouched on success.
    std::optional<PlayerStageData> run(std::string& why) {
        std::optional<PlayerStageData> result = decode();
        if (!result) why = why_;
        return result;
    }

  private:
    struct Member {
        std::string_view name;
        std::uint8_t binaryType = kBinaryPrimitive;
        std::uint8_t primitive = 0;  // when binaryType is Primitive
    };

    // Returning nullopt lets callers store the message and leave in one statement. The position is
    // where the cursor stopped, which is usually just past the offending value.
    std::nullopt_t fail(std::string what) {
        why_ = std::move(what) + " (at byte " + std::to_string(in_.position()) + ")";
        return std::nullopt;
    }
    std::nullopt_t truncated(std::string_view what) { return fail("file ends inside " + std::string(what)); }

    std::optional<PlayerStageData> decode() {
        std::uint8_t type = 0;
        if (!in_.byte(type)) return fail("file is empty");
        if (type != kSerializedStreamHeader) return fail("not a .NET binary serialization");
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!in_.int32(rootId_) || !in_.int32(headerId) || !in_.int32(major) || !in_.int32(minor)) {
            return truncated("the stream header");
        }
        // Matches the 1 and 0 that encodeSave writes.
        if (major != 1 || minor != 0) {
            return fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        }

        std::optional<PlayerStageData> found;
        // Library and class records may alternate until MessageEnd, which is the only successful
        // way out and needs an object to have been found.
        for (;;) {
            if (!in_.byte(type)) return truncated("the record list (no MessageEnd)");
            switch (type) {
                case kBinaryLibrary:
                    if (!readLibrary()) return std::nullopt;
                    break;
                case kClassWithMembersAndTypes:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembers: {
                    if (found) return fail("more than one object in the file");
                    found = readClass(type);
                    if (!found) return std::nullopt;
                    break;
                }
                case kMessageEnd:
                    if (!found) return fail("no PlayerStageData object before MessageEnd");
                    return found;
                default:
                    return fail("unsupported record type " + std::to_string(type));
            }
        }
    }

    bool readLibrary() {
        std::int32_t id = 0;
        std::string_view name;
        // The comma expression stores the message first and then yields false, as nullopt cannot
        // convert to bool.
        if (!in_.int32(id) || !in_.string(name)) return truncated("a library record"), false;
        // Class records refer to a library by id alone, so the name is read merely to move past
        // it.
        libraries_.push_back(id);
        return true;
    }

    bool knownLibrary(std::int32_t id) const {
        for (std::int32_t library : libraries_) {
            if (library == id) return true;
        }
        return false;
    }

    // Allows a namespace in front: "A.PlayerStageData" passes the suffix test, while
    // "APlayerStageData" lacks the dot and ".PlayerStageData" has nothing before it.
    static bool isRecordClass(std::string_view name) {
        constexpr std::string_view kQualified = ".PlayerStageData";
        return name == kSaveClassName || (name.size() > kQualified.size() &&
                                          name.substr(name.size() - kQualified.size()) == kQualified);
    }

    // The three class records share the start, up to the names. After that, kClassWithMembers has
    // no types and kSystemClassWithMembersAndTypes has no library id, which is why the two parts
    // below are conditional.
    std::optional<PlayerStageData> readClass(std::uint8_t recordType) {
        std::int32_t objectId = 0;
        std::string_view className;
        std::int32_t count = 0;
        if (!in_.int32(objectId) || !in_.string(className) || !in_.int32(count)) {
            return truncated("a class record");
        }
        if (!isRecordClass(className)) return fail("unexpected class " + quoted(className));
        // Compares with the id from the stream header, not with kRootId.
        if (objectId != rootId_) return fail("the root object is not the PlayerStageData object");
        // Every member takes at least one byte of name length, so a count beyond the bytes left is a lie.
        if (count < 0 || static_cast<std::size_t>(count) > in_.remaining()) {
            return fail("impossible member count " + std::to_string(count));
        }
        // The count check above keeps this allocation in proportion to the input size.
        std::vector<Member> members(static_cast<std::size_t>(count));
        for (Member& member : members) {
            if (!in_.string(member.name)) return truncated("the member names");
        }
        // The types must be consumed before the library id, since they come first in the record.
        if (recordType != kClassWithMembers && !readMemberTypes(members)) return std::nullopt;
        if (recordType != kSystemClassWithMembersAndTypes) {
            std::int32_t libraryId = 0;
            if (!in_.int32(libraryId)) return truncated("a class record");
            if (!knownLibrary(libraryId)) {
                return fail("library " + std::to_string(libraryId) + " used before it is declared");
            }
        }
        return readValues(members, recordType == kClassWithMembers);
    }

    bool readMemberTypes(std::vector<Member>& members) {
        // The storage kinds of all members come before the first primitive code, hence two loops.
        for (Member& member : members) {
            if (!in_.byte(member.binaryType)) return truncated("the member types"), false;
        }
        for (Member& member : members) {
            if (member.binaryType != kBinaryPrimitive) {
                // Values of such members are further records (objects, strings, arrays): not this file.
                return fail("member " + quoted(member.name) + " is not a primitive value"), false;
            }
            if (!in_.byte(member.primitive)) return truncated("the member types"), false;
            // Refused before values are read: without a known size, the start of the next member
            // could not be found.
            if (!isSizeable(member.primitive)) {
                return fail("member " + quoted(member.name) + " has unknown primitive type " +
                            std::to_string(member.primitive)),
                       false;
            }
        }
        return true;
    }

    static bool isSizeable(std::uint8_t type) {
        return type >= kBoolean && type <= kUInt64 && type != 4;  // 4 is unused by the format
    }

    // Reads one primitive value, or skips it when the record does not use it.
    bool readPrimitive(std::string_view member, std::uint8_t type, std::int64_t& value) {
        // A lambda, so the text is built only when a read fails.
        auto what = [member] { return "the value of member " + quoted(member); };
        switch (type) {
            case kInt32: {
                std::int32_t v = 0;
                if (!in_.int32(v)) return truncated(what()), false;
                // Only this case and the Boolean one set value; skipped types leave the caller's
                // 0.
                value = v;
                return true;
            }
            case kBoolean: {
                std::uint8_t b = 0;
                if (!in_.byte(b)) return truncated(what()), false;
                value = b != 0;  // .NET reads any non-zero byte as true
                return true;
            }
            case kChar: {
                // One UTF-8 encoded character.
                std::uint8_t lead = 0;
                if (!in_.byte(lead)) return truncated(what()), false;
                // The lead byte tells how many bytes follow: ED means two more, three in all. The
                // 4 marks a byte that cannot start a character, such as 80 or F8.
                std::size_t extra = lead < 0x80             ? 0
                                    : (lead & 0xe0) == 0xc0 ? 1
                                    : (lead & 0xf0) == 0xe0 ? 2
                                    : (lead & 0xf8) == 0xf0 ? 3
                                                            : 4;
                if (extra == 4) return fail(what() + " is not a UTF-8 character"), false;
                if (!in_.skip(extra)) return truncated(what()), false;
                return true;
            }
            case kDecimal: {
                std::string_view text;  // a decimal travels as its text
                if (!in_.string(text)) return truncated(what()), false;
                return true;
            }
            default:
                break;
        }
        // The remaining types have a fixed width and are skipped without being interpreted.
        std::size_t size = 0;
        switch (type) {
            case kByte:
            case kSByte:
                size = 1;
                break;
            case kInt16:
            case kUInt16:
                size = 2;
                break;
            case kUInt32:
            case kSingle:
                size = 4;
                break;
            case kInt64:
            case kUInt64:
            case kDouble:
            case kTimeSpan:
            case kDateTime:
                size = 8;
                break;
            default:
                // Reached through typed records, whose codes have not passed isSizeable.
                return fail("member " + quoted(member) + " has unknown primitive type " +
                            std::to_string(type)),
                       false;
        }
        if (!in_.skip(size)) return truncated(what()), false;
        return true;
    }

    // Fills the record from the values in file order. With typedRecords set, the type of each
    // value is read just in front of it instead of coming from readMemberTypes.
    std::optional<PlayerStageData> readValues(const std::vector<Member>& members, bool typedRecords) {
        PlayerStageData data;
        // Marks known members already met, to catch both repeated and absent ones.
        std::array<bool, kFields.size()> seen{};
        auto ints = intFields(data);
        // A copy, because the typed path fills in primitive while the list itself is const.
        for (Member member : members) {
            if (typedRecords) {
                // ClassWithMembers carries no types: each primitive value comes as a MemberPrimitiveTyped.
                std::uint8_t record = 0;
                if (!in_.byte(record)) return truncated("the member values");
                if (record != kMemberPrimitiveTyped) {
                    return fail("member " + quoted(member.name) + " is not a primitive value");
                }
                if (!in_.byte(member.primitive)) return truncated("the member values");
            }
            // Ends at kFields.size() for an unknown name; its value is still read below to bring
            // the cursor to the next member.
            std::size_t field = 0;
            while (field < kFields.size() && kFields[field].name != member.name) ++field;
            if (field < kFields.size()) {
                if (seen[field]) return fail("member " + quoted(member.name) + " appears twice");
                // Tested before the value is read, so the integers stored below came from an Int32
                // and the narrowing cast loses nothing.
                if (member.primitive != kFields[field].type) {
                    return fail("member " + quoted(member.name) + " is not " +
                                primitiveName(kFields[field].type));
                }
                seen[field] = true;
            }
            std::int64_t value = 0;
            if (!readPrimitive(member.name, member.primitive, value)) return std::nullopt;
            // Indexes 0 to 6 are the integers and 7 is isTutorial; 8 means unknown and stores
            // nothing.
            if (field < ints.size()) {
                *ints[field] = static_cast<std::int32_t>(value);
            } else if (field == ints.size()) {
                data.isTutorial = value != 0;
            }
        }
        // All eight members are required: a file without maxCombo fails instead of loading it as
        // 0.
        for (std::size_t field = 0; field < kFields.size(); ++field) {
            if (!seen[field]) return fail("member " + quoted(kFields[field].name) + " is missing");
        }
        return data;
    }

    Reader in_;
    std::int32_t rootId_ = 0;
    // Ids of the libraries declared so far, searched by knownLibrary.
    std::vector<std::int32_t> libraries_;
    std::string why_;
};

}  // namespace

std::optional<PlayerStageData> decodeSave(std::span<const std::uint8_t> bytes, std::string& why) {
    // Oversized input is turned away before any of it is parsed. A size of exactly
    // kMaxSaveFileBytes is still accepted.
    if (bytes.size() > kMaxSaveFileBytes) {
        why = "save file is " + std::to_string(bytes.size()) + " bytes, more than the " +
              std::to_string(kMaxSaveFileBytes) + " a save can hold";
        return std::nullopt;
    }
    return Decoder(bytes).run(why);
}

}  // namespace game
