#include "web/url_parts.h"

#include <gtest/gtest.h>

namespace {

// The same table runs against InternetCrackUrlA under Wine and against the
// native parser, so both builds split URLs alike.
struct Case {
  const char* url;
  bool parses;
  const char* scheme;
  const char* host;
  uint16_t port;
  const char* user;
  const char* password;
  const char* object;
  bool secure;
};

const Case kCases[] = {
    {"http://host/path?q=1", true, "http", "host", 80, "", "", "/path?q=1", false},
    {"http://host", true, "http", "host", 80, "", "", "", false},
    {"http://host:8080/", true, "http", "host", 8080, "", "", "/", false},
    {"https://host/x", true, "https", "host", 443, "", "", "/x", true},
    {"HTTPS://Host/x", true, "HTTPS", "Host", 443, "", "", "/x", true},
    {"https://host:8443/x", true, "https", "host", 8443, "", "", "/x", true},
    {"ftp://host/f", true, "ftp", "host", 21, "", "", "/f", false},
    {"foo://h/x", true, "foo", "h", 0, "", "", "/x", false},
    {"http://user:pw@host/p", true, "http", "host", 80, "user", "pw", "/p", false},
    {"http://user@host/p", true, "http", "host", 80, "user", "", "/p", false},
    {"http://us%40er:p%3Aw@host/", true, "http", "host", 80, "us%40er", "p%3Aw", "/", false},
    {"http://a:b:c@host/", true, "http", "host", 80, "a:b", "c", "/", false},
    {"http://a@b@host/x", true, "http", "b@host", 80, "a", "", "/x", false},
    {"http://user:pw@host:81/p?q", true, "http", "host", 81, "user", "pw", "/p?q", false},
    {"http://host?x=1", true, "http", "host", 80, "", "", "?x=1", false},
    {"http://u@h?x@y", true, "http", "h", 80, "u", "", "?x@y", false},
    {"http://host/a b", true, "http", "host", 80, "", "", "/a b", false},
    {"http://host/p@q:r", true, "http", "host", 80, "", "", "/p@q:r", false},
    {"http://host:/x", true, "http", "host", 0, "", "", "/x", false},
    {"http://host:abc/x", true, "http", "host", 0, "", "", "/x", false},
    {"http://host:80x/", true, "http", "host", 80, "", "", "/", false},
    {"http://host:99999/x", true, "http", "host", 34463, "", "", "/x", false},
    {"http://host:-1/x", true, "http", "host", 65535, "", "", "/x", false},
    {"http://h:1:2/", true, "http", "h:1", 2, "", "", "/", false},
    {"http:host/x", true, "http", "", 0, "", "", "host/x", false},
    {"http:///x", true, "http", "", 80, "", "", "/x", false},
    {"nonsense", false, "", "", 0, "", "", "", false},
    {"", false, "", "", 0, "", "", "", false},
    {"  http://host/", false, "", "", 0, "", "", "", false},
    {"h t://h/", false, "", "", 0, "", "", "", false},
};

TEST(SplitUrl, splits_like_the_windows_url_parser) {
  for (const Case& c : kCases) {
    const std::optional<web::UrlParts> parts = web::split_url(c.url);
    ASSERT_EQ(parts.has_value(), c.parses) << c.url;
    if (!parts) continue;
    EXPECT_EQ(parts->scheme, c.scheme) << c.url;
    EXPECT_EQ(parts->host, c.host) << c.url;
    EXPECT_EQ(parts->port, c.port) << c.url;
    EXPECT_EQ(parts->user, c.user) << c.url;
    EXPECT_EQ(parts->password, c.password) << c.url;
    EXPECT_EQ(parts->object, c.object) << c.url;
    EXPECT_EQ(parts->secure, c.secure) << c.url;
  }
}

}  // namespace
