/*
 * Checks how lists of name=value lines become the byte blocks for a connection and a transaction.
 * A filled list gives a version byte followed by the items in line order. Lines builds such a list
 * from text, and the tests compare the block byte for byte or expect EIBClientError, without
 * opening a connection.
 */
#include "db/IBDatabase.h"
#include "db/IBError.h"

#include <gtest/gtest.h>

namespace {

TStringList Lines(std::string_view text) {
    TStringList l;
    l.SetText(text);
    return l;
}

TEST(ParameterBlock, VersionThenOneItemPerLineInOrder) {
    // After the version byte an item is tag, length, value: 1 + (2 + 6) + (2 + 2) = 13 bytes.
    EXPECT_EQ(TIBDatabase::BuildDPB(Lines("user_name=SYSDBA\r\npassword=pw")),
              AnsiString("\x01\x1C\x06SYSDBA\x1D\x02pw", 13));
}

TEST(ParameterBlock, ValueIsEverythingAfterTheFirstEqualsUntrimmedNameCaseIgnored) {
    // The explicit 10 keeps the last byte, the zero length of the empty password, which a plain
    // literal would drop.
    EXPECT_EQ(TIBDatabase::BuildDPB(Lines("USER_NAME= a=b \r\nPassword=")), AnsiString("\x01\x1C\x05 a=b \x1D\x00", 10));
}

TEST(ParameterBlock, ValuesOver255BytesAreRefusedWithoutShowingThem) {
    const AnsiString secret(256, 'x');
    TStringList l;
    l.Add("user_name=SYSDBA");
    l.Add("password=" + secret);
    try {
        TIBDatabase::BuildDPB(l);
        FAIL();
    } catch (const EIBClientError& e) {
        EXPECT_NE(e.Message().find("password"), AnsiString::npos);
        EXPECT_NE(e.Message().find("255"), AnsiString::npos);
        EXPECT_EQ(e.Message().find(secret), AnsiString::npos);
    }
    // 255 is the most that the single length byte can express.
    l.Put(1, "password=" + AnsiString(255, 'x'));
    EXPECT_EQ(TIBDatabase::BuildDPB(l).size(), 1u + 2 + 6 + 2 + 255);
}

TEST(TransactionParameters, NoneGiveNoBlockSoTheServersDefaultKind) {
    EXPECT_TRUE(TIBTransaction::BuildTPB(TStringList()).empty());
}

TEST(TransactionParameters, VersionThenOneItemPerLineLockTimeoutAsFourBytesLowFirst) {
    EXPECT_EQ(TIBTransaction::BuildTPB(Lines("write\r\nConcurrency\r\nWAIT\r\nlock_timeout=10")),
              AnsiString("\x03\x09\x02\x06\x15\x04\x0A\x00\x00\x00", 10));
    // 300 is 0x012C, so its bytes run 2C 01 00 00. Blanks around the equals sign are accepted
    // here.
    EXPECT_EQ(TIBTransaction::BuildTPB(Lines("read\nread_committed\nrec_version\nnowait\nlock_timeout = 300")),
              AnsiString("\x03\x08\x0F\x11\x07\x15\x04\x2C\x01\x00\x00", 11));
}

TEST(TransactionParameters, UnknownNamesAndBadTimeoutsAreRefused) {
    // The last value would fit in four bytes, yet it is refused too.
    for (const char* text : {"isolation", "wait=1", "lock_timeout", "lock_timeout=", "lock_timeout=-1",
                             "lock_timeout=10s", "lock_timeout=1234567890"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TIBTransaction::BuildTPB(Lines(text)), EIBClientError);
    }
}

}  // namespace
