/*
 * Checks encodeSave and decodeSave against the binary layout of one PlayerStageData record.
 * kGolden pins the exact bytes in both directions, while Nrbf, classRecord and standard assemble
 * other files by hand, so the decoder also meets input the encoder did not make. The tests move
 * from accepted layouts to single faults, then to truncation and random damage. A refusal has to
 * return nullopt and leave a reason in the string passed by reference. The builders only append,
 * so calls must follow the file's order: header, libraries, class, values, MessageEnd.
 */
#include "game/progress/save_codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What .NET's BinaryFormatter writes for PlayerStageData{7, 123456, 3, 4, 4, 56789, 9, true} from the
// library "Assembly-CSharp", laid out record by record from [MS-NRBF].
const Bytes kGolden = {
    0x00,                                            // SerializationHeaderRecord
    0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,  // RootId 1, HeaderId -1
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // MajorVersion 1, MinorVersion 0
    0x0c, 0x02, 0x00, 0x00, 0x00,                    // BinaryLibrary, LibraryId 2
    // LibraryName: length 70, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
    0x46, 0x41, 0x73, 0x73, 0x65, 0x6d, 0x62, 0x6c, 0x79, 0x2d, 0x43, 0x53, 0x68, 0x61, 0x72, 0x70,  //
    0x2c, 0x20, 0x56, 0x65, 0x72, 0x73, 0x69, 0x6f, 0x6e, 0x3d, 0x30, 0x2e, 0x30, 0x2e, 0x30, 0x2e,  //
    0x30, 0x2c, 0x20, 0x43, 0x75, 0x6c, 0x74, 0x75, 0x72, 0x65, 0x3d, 0x6e, 0x65, 0x75, 0x74, 0x72,  //
    0x61, 0x6c, 0x2c, 0x20, 0x50, 0x75, 0x62, 0x6c, 0x69, 0x63, 0x4b, 0x65, 0x79, 0x54, 0x6f, 0x6b,  //
    0x65, 0x6e, 0x3d, 0x6e, 0x75, 0x6c, 0x6c,                                                        //
    0x05, 0x01, 0x00, 0x00, 0x00,  // ClassWithMembersAndTypes, ObjectId 1
    // Name: length 15, "PlayerStageData"
    0x0f, 0x50, 0x6c, 0x61, 0x79, 0x65, 0x72, 0x53, 0x74, 0x61, 0x67, 0x65, 0x44, 0x61, 0x74, 0x61,  //
    0x08, 0x00, 0x00, 0x00,                                            // MemberCount 8
    0x05, 0x6c, 0x65, 0x76, 0x65, 0x6c,                                // "level"
    0x04, 0x67, 0x6f, 0x6c, 0x64,                                      // "gold"
    0x0a, 0x73, 0x74, 0x61, 0x67, 0x65, 0x4c, 0x65, 0x76, 0x65, 0x6c,  // "stageLevel"
    // "stageLimitLevel"
    0x0f, 0x73, 0x74, 0x61, 0x67, 0x65, 0x4c, 0x69, 0x6d, 0x69, 0x74, 0x4c, 0x65, 0x76, 0x65, 0x6c,  //
    0x0a, 0x63, 0x6c, 0x65, 0x61, 0x72, 0x53, 0x74, 0x61, 0x67, 0x65,              // "clearStage"
    0x0c, 0x68, 0x69, 0x67, 0x68, 0x65, 0x73, 0x74, 0x53, 0x63, 0x6f, 0x72, 0x65,  // "highestScore"
    0x08, 0x6d, 0x61, 0x78, 0x43, 0x6f, 0x6d, 0x62, 0x6f,                          // "maxCombo"
    0x0a, 0x69, 0x73, 0x54, 0x75, 0x74, 0x6f, 0x72, 0x69, 0x61, 0x6c,              // "isTutorial"
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // BinaryTypeEnums: Primitive x8
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x01,  // AdditionalInfos: Int32 x7, Boolean
    0x02, 0x00, 0x00, 0x00,                          // LibraryId 2
    0x07, 0x00, 0x00, 0x00,                          // level = 7
    0x40, 0xe2, 0x01, 0x00,                          // gold = 123456
    0x03, 0x00, 0x00, 0x00,                          // stageLevel = 3
    0x04, 0x00, 0x00, 0x00,                          // stageLimitLevel = 4
    0x04, 0x00, 0x00, 0x00,                          // clearStage = 4
    0xd5, 0xdd, 0x00, 0x00,                          // highestScore = 56789
    0x09, 0x00, 0x00, 0x00,                          // maxCombo = 9
    0x01,                                            // isTutorial = true
    0x0b,                                            // MessageEnd
};
// The same values as the tail of kGolden, so the two must change together. Integers are stored low
// byte first: 123456 is 0x0001e240 and appears there as 40 e2 01 00.
const PlayerStageData kGoldenRecord{7, 123456, 3, 4, 4, 56789, 9, true};

// Builds hand-made files record by record, independent of the encoder.
class Nrbf {
  public:
    // Like the other append methods it returns the builder itself, so a whole record can be
    // written as one chain in file order.
    Nrbf& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Writes the low byte first. The cast to unsigned comes before the shift so that a negative
    // value gives its two's complement bytes: -1 becomes four 0xff.
    Nrbf& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Eight bytes, low byte first. It also carries a Double when given the bit pattern of one.
    Nrbf& i64(std::int64_t v) {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
        return *this;
    }
    // The format stores a length seven bits at a time, with the high bit meaning that another byte
    // follows. One byte is therefore right only up to 127 characters; the longest name passed here
    // has 65.
    Nrbf& str(std::string_view s) {  // short strings only: one length byte
        bytes.push_back(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Record type 0, root id, header id -1 and version 1.0, 17 bytes in all. The root id starts at
    // offset 1 and the major version at offset 9, which the rejection tests rely on when they
    // patch single bytes.
    Nrbf& header(std::int32_t root) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Nrbf& library(std::int32_t id, std::string_view name) { return u8(12).i32(id).str(name); }
    Bytes bytes;
};

// The name is a view and does not own its text; the tests fill it from string literals.
struct Member {
    std::string_view name;
    std::uint8_t type;  // PrimitiveTypeEnum
};

// A ClassWithMembersAndTypes record (without values) for primitive members.
Nrbf& classRecord(Nrbf& n, std::int32_t id, std::string_view name, const std::vector<Member>& members,
                  std::int32_t library) {
    // The format keeps names, kinds and primitive types as three lists in the same member order,
    // not as one entry per member. The zeros are the kind Primitive, and the library id closes the
    // record. Values must follow directly, in that same order.
    n.u8(5).i32(id).str(name).i32(static_cast<std::int32_t>(members.size()));
    for (const Member& m : members) n.str(m.name);
    for (std::size_t i = 0; i < members.size(); ++i) n.u8(0);
    for (const Member& m : members) n.u8(m.type);
    return n.i32(library);
}

// Type 8 is Int32 and 1 is Boolean. Order matters to the tests that alter a copy: index 1 is gold,
// and the last entry is isTutorial.
const std::vector<Member> kMembers = {{"level", 8},           {"gold", 8},       {"stageLevel", 8},
                                      {"stageLimitLevel", 8}, {"clearStage", 8}, {"highestScore", 8},
                                      {"maxCombo", 8},        {"isTutorial", 1}};

// Builds a complete file that decodes with the default arguments, so a test can change one thing
// and know what caused the refusal. Numbers are 1, the Boolean is true and type 18 is written as
// the text "x". A type without a branch here gets no value bytes, which would shift whatever
// follows.
Bytes standard(const std::vector<Member>& members = kMembers,
               std::string_view className = "PlayerStageData") {
    Nrbf n;
    n.header(1).library(2, "Lib");
    classRecord(n, 1, className, members, 2);
    for (const Member& m : members) {
        if (m.type == 8)
            n.i32(1);
        else if (m.type == 1)
            n.u8(1);
        else if (m.type == 9)
            n.i64(1);
        else if (m.type == 18)
            n.str("x");
    }
    // Record type 11 is MessageEnd. It must stay the last byte, because the rejection tests remove
    // or replace it with pop_back and back.
    n.u8(11);
    return n.bytes;
}

// Lets a test leave out the reason, though decodeSave needs a string to write it to. The reason is
// copied out on success as well as on failure.
std::optional<PlayerStageData> decode(const Bytes& bytes, std::string* whyOut = nullptr) {
    std::string why;
    auto result = decodeSave(bytes, why);
    if (whyOut) *whyOut = why;
    return result;
}

TEST(SaveCodec, EncodesExactlyTheGoldenBytes) {
    EXPECT_EQ(encodeSave(kGoldenRecord), kGolden);
}

TEST(SaveCodec, DecodesTheGoldenBytes) {
    std::string why;
    EXPECT_EQ(decode(kGolden, &why), kGoldenRecord) << why;
}

TEST(SaveCodec, RoundTripsExtremeValues) {
    // The zero record, a plain one, and one with both Int32 limits and a negative stage level. The
    // last shows that the codec keeps values as they are, without clamping them to sensible
    // ranges.
    const PlayerStageData records[] = {
        {}, {1, 500, 1, 2, 0, 0, 0, true}, {INT32_MAX, INT32_MIN, -1, 300, 299, 2000000000, 25, false}};
    for (const PlayerStageData& record : records) {
        std::string why;
        EXPECT_EQ(decodeSave(encodeSave(record), why), record) << why;
    }
}

TEST(SaveCodec, ReadsAnotherWritersLayout) {
    // Another library name and ids, a namespace, the members shuffled, and extra members of other types
    // (Int64, Double, Char as a two-byte UTF-8 letter, Decimal as text) that are skipped.
    Nrbf n;
    // The root id 7 must match the class record's id, and library 40 the id at the end of that
    // record. Neither has to be the 1 and 2 that kGolden uses.
    n.header(7).library(40, "Other.Game, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    // No class refers to this library, and its presence must not disturb the decoding.
    n.library(41, "Unused");
    classRecord(n, 7, "LaneSmash.Progress.PlayerStageData",
                {{"isTutorial", 1},
                 {"maxCombo", 8},
                 {"extraLong", 9},
                 {"gold", 8},
                 {"highestScore", 8},
                 {"extraDouble", 6},
                 {"level", 8},
                 {"clearStage", 8},
                 {"extraChar", 3},
                 {"stageLimitLevel", 8},
                 {"extraDecimal", 5},
                 {"stageLevel", 8}},
                40);
    // Values in the shuffled order: isTutorial false, maxCombo 12, extraLong -5, gold 999,
    // highestScore 4321, extraDouble 2.0 as its bit pattern, level 42, clearStage 17. Skipping an
    // extra member by the wrong number of bytes would corrupt the members after it.
    n.u8(0).i32(12).i64(-5).i32(999).i32(4321).i64(0x4000000000000000).i32(42).i32(17);
    // The Char takes two bytes here, c3 a9, so its size has to be read from the first UTF-8 byte.
    // The Decimal is skipped by its length prefix. stageLimitLevel 18 and stageLevel 17 stand
    // behind them and prove both skips.
    n.u8(0xc3).u8(0xa9).i32(18).str("3.25").i32(17).u8(11);
    std::string why;
    EXPECT_EQ(decode(n.bytes, &why), (PlayerStageData{42, 999, 17, 18, 17, 4321, 12, false})) << why;
}

TEST(SaveCodec, ReadsClassWithMembersWhoseValuesCarryTheirTypes) {
    Nrbf n;
    n.header(1).library(2, "Lib");
    // Record type 3 lists the names and the library id but no member types, so the types can come
    // only from the values.
    n.u8(3).i32(1).str("PlayerStageData").i32(8);
    for (const Member& m : kMembers) n.str(m.name);
    n.i32(2);
    // The first 8 is the record type and the second is Int32. The values run from 1 to 7 in member
    // order, so two swapped members would show.
    for (int i = 0; i < 7; ++i) n.u8(8).u8(8).i32(i + 1);  // MemberPrimitiveTyped Int32
    n.u8(8).u8(1).u8(1).u8(11);
    std::string why;
    EXPECT_EQ(decode(n.bytes, &why), (PlayerStageData{1, 2, 3, 4, 5, 6, 7, true})) << why;
}

TEST(SaveCodec, RejectsWhatItDoesNotUnderstand) {
    // Takes the list by value, so the shared kMembers stays as it is and each case starts from the
    // good layout.
    auto replaced = [](std::vector<Member> members, std::size_t i, Member m) {
        members[i] = m;
        return members;
    };
    Bytes noEnd = standard();
    noEnd.pop_back();
    Bytes trailingRecord = standard();
    trailingRecord.back() = 6;  // BinaryObjectString in place of MessageEnd
    Bytes version2 = standard();
    // Offset 9 is the low byte of the major version, after one type byte and two four-byte ids.
    version2[9] = 2;
    Bytes undeclaredLibrary;
    {
        // The class names library 2 without a library record before it. No values or MessageEnd
        // follow, yet the expected reason is the library, so that check must come before the
        // values are read.
        Nrbf n;
        n.header(1);
        classRecord(n, 1, "PlayerStageData", kMembers, 2);
        undeclaredLibrary = n.bytes;
    }
    // A valid header and library id, then a length whose sixth byte is still part of the number. A
    // 32-bit length needs at most five groups of seven bits, so the decoder must stop there.
    Bytes longLength = {0x00, 1, 0, 0,    0, 0xff, 0xff, 0xff, 0xff, 1,    0,    0,    0,    0,
                        0,    0, 0, 0x0c, 2, 0,    0,    0,    0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    // The five length bytes are well formed and give 2147483647, but a single character follows.
    // The length must be compared with the bytes that remain before it is used.
    Bytes hugeLength = {0x00, 1, 0, 0,    0, 0xff, 0xff, 0xff, 0xff, 1,    0,    0,    0,    0,
                        0,    0, 0, 0x0c, 2, 0,    0,    0,    0xff, 0xff, 0xff, 0xff, 0x07, 'a'};
    Bytes otherRoot = standard();
    // Changes the root id to 9 while the only class in the file keeps id 1.
    otherRoot[1] = 9;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* why;
    };
    // The last field is a part of the expected reason, not the whole of it. SuffixWithoutDot shows
    // that a longer class name counts only when a dot precedes PlayerStageData, as in the
    // namespace test above.
    const Case cases[] = {
        {"Empty", {}, "empty"},
        {"NotNrbf", {0x50, 0x4b, 0x03, 0x04}, "not a .NET"},
        {"Version2", version2, "version 2.0"},
        {"OtherClass", standard(kMembers, "PlayerStats"), "unexpected class"},
        {"SuffixWithoutDot", standard(kMembers, "MyPlayerStageData"), "unexpected class"},
        {"NewlineInName", standard(kMembers, "Evil\nName"), "unexpected class \"Evil\\x0aName\""},
        {"MissingMember", standard({kMembers.begin(), kMembers.end() - 1}), "\"isTutorial\" is missing"},
        {"WrongType", standard(replaced(kMembers, 1, {"gold", 9})), "\"gold\" is not Int32"},
        {"Duplicate", standard(replaced(kMembers, 1, {"level", 8})), "\"level\" appears twice"},
        {"UnsizedPrimitive", standard(replaced(kMembers, 1, {"goldX", 18})), "unknown primitive type 18"},
        {"NoMessageEnd", noEnd, "no MessageEnd"},
        {"UnknownRecord", trailingRecord, "record type 6"},
        {"UndeclaredLibrary", undeclaredLibrary, "library 2 used before"},
        {"SixByteLength", longLength, "library record"},
        {"LengthBeyondFile", hugeLength, "library record"},
        {"RootIsAnotherObject", otherRoot, "root object"},
        {"TooLarge", Bytes(kMaxSaveFileBytes + 1, 0), "more than the 65536"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(decode(c.bytes, &why), std::nullopt) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        // Names from the file can end up in the reason, so control characters must be escaped: the
        // newline in "Evil\nName" appears as \x0a.
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.name;
    }
}

TEST(SaveCodec, RejectsANonPrimitiveMember) {
    Nrbf n;
    n.header(1).library(2, "Lib");
    // Here the byte 1 after the name is the member's kind, String, and not the primitive type 1,
    // Boolean. A String has no additional type byte, so the library id comes next.
    n.u8(5).i32(1).str("PlayerStageData").i32(1).str("name").u8(1).i32(2);  // a String member
    n.u8(6).i32(2).str("x").u8(11);
    std::string why;
    EXPECT_EQ(decode(n.bytes, &why), std::nullopt);
    EXPECT_NE(why.find("\"name\" is not a primitive value"), std::string::npos) << why;
}

TEST(SaveCodec, EveryTruncatedPrefixIsRejected) {
    // Runs from the empty file up to the one that lacks only the final MessageEnd byte.
    for (std::size_t length = 0; length < kGolden.size(); ++length) {
        Bytes prefix(kGolden.begin(), kGolden.begin() + static_cast<std::ptrdiff_t>(length));
        std::string why;
        EXPECT_EQ(decodeSave(prefix, why), std::nullopt) << length;
        EXPECT_FALSE(why.empty()) << length;
    }
}

TEST(SaveCodec, SurvivesRandomDamage) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // may give other numbers in another one, so the test relies only on loose bounds.
    std::mt19937 rng(77);
    std::uniform_int_distribution<std::size_t> position(0, kGolden.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> flips(1, 4);
    int decoded = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes damaged = kGolden;
        // A position can be drawn twice and a new byte can equal the old one, so a damaged copy
        // may even be identical to the original.
        for (int f = flips(rng); f > 0; --f) damaged[position(rng)] = static_cast<std::uint8_t>(byte(rng));
        std::string why;
        auto result = decodeSave(damaged, why);
        if (result)
            ++decoded;
        else
            EXPECT_TRUE(!why.empty() && why.find('\n') == std::string::npos) << why;
    }
    // Damage to the values alone still decodes; most other damage must not.
    EXPECT_GT(decoded, 0);
    // The values fill only 29 of the 250 bytes, so much of the damage hits the structure and has
    // to be noticed.
    EXPECT_LT(decoded, 20000);
}

}  // namespace
}  // namespace game
