/*
 * Checks how FTP settings and a file name become a URL, and that FtpClient reports an unusable
 * port as an error text.
 */
#include <gtest/gtest.h>

#include "platform/ftpclient.h"
#include "tests/support/scriptedprompt.h"

namespace {

TEST(FtpUrl, EncodesSegmentsAndRefusesBadPortsAndNames)
{
    struct Case {
        const char* what;
        FtpSettings s;
        QString name, url;
    };
    // The slash in this folder separates two segments and must stay, while the Chinese letters of
    // a segment are percent-encoded as UTF-8: 合 becomes %E5%90%88.
    const FtpSettings ok{"10.0.0.5", "u", "p", "2121", "合同/2025"};
    // Ports run from 1 to 65535 in digits only, with an empty one standing for 21; an empty url
    // marks a refused case.
    const QList<Case> cases{
        {"Chinese and a blank", ok, QStringLiteral("购销 合同.pdf"),
         "ftp://10.0.0.5:2121/%E5%90%88%E5%90%8C/2025/%E8%B4%AD%E9%94%80%20%E5%90%88%E5%90%8C.pdf"},
        {"the login folder", {"10.0.0.5", "u", "p", "21", ""}, "a.pdf", "ftp://10.0.0.5:21/a.pdf"},
        {"no port is 21", {"10.0.0.5", "u", "p", "", ""}, "a.pdf", "ftp://10.0.0.5:21/a.pdf"},
        {"a port with letters", {"10.0.0.5", "u", "p", "21a", ""}, "a.pdf", ""},
        {"port 0", {"10.0.0.5", "u", "p", "0", ""}, "a.pdf", ""},
        {"port 65536", {"10.0.0.5", "u", "p", "65536", ""}, "a.pdf", ""},
        {"a signed port", {"10.0.0.5", "u", "p", "+21", ""}, "a.pdf", ""},
        {"port 65535", {"10.0.0.5", "u", "p", "65535", ""}, "a.pdf", "ftp://10.0.0.5:65535/a.pdf"},
        {"a name with a folder", ok, "../a.pdf", ""},
        {"a name with a backslash", ok, "x\\a.pdf", ""},
        {"no name", ok, "", ""},
        {"a host with a path", {"10.0.0.5/x", "u", "p", "21", ""}, "a.pdf", ""},
        {"a reserved character in a name", ok, "a#b?.pdf", "ftp://10.0.0.5:2121/%E5%90%88%E5%90%8C/2025/a%23b%3F.pdf"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(ftpUrl(c.s, c.name, &error), c.url) << c.what;
        // The error is set exactly when no URL comes back, so a caller may test either.
        EXPECT_EQ(error.isEmpty(), !c.url.isEmpty()) << c.what;
    }
}

// Failing before any connection: a bad port never reaches the network.
TEST(FtpClientTest, BadPortFailsAtOnce)
{
    FtpClient client;
    // A non-empty result is the failure; 21a is no number and 99999 exceeds 65535.
    EXPECT_FALSE(client.upload({"127.0.0.1", "u", "p", "21a", ""}, "/etc/hostname", "a").isEmpty());
    EXPECT_FALSE(client.download({"127.0.0.1", "u", "p", "99999", ""}, "a", "/tmp/never").isEmpty());
}

}  // namespace
