#pragma once

// The host code pages the program converts from: the single bytes of host data
// (katakana or small letters) and the standard double-byte mapping depend on
// it; a site's table gives the double bytes whatever the code page.

#include <optional>
#include <string_view>

namespace velmora {

enum class HostCodePage { Ibm930 = 930, Ibm939 = 939, Ibm1390 = 1390, Ibm1399 = 1399 };

inline constexpr HostCodePage kDefaultHostCodePage = HostCodePage::Ibm939;
inline constexpr HostCodePage kHostCodePages[] = {HostCodePage::Ibm930, HostCodePage::Ibm939, HostCodePage::Ibm1390,
                                                  HostCodePage::Ibm1399};

// "930", "939", "1390" or "1399"; nothing for any other text.
std::optional<HostCodePage> ParseHostCodePage(std::string_view text);

constexpr int CodePageNumber(HostCodePage page) { return static_cast<int>(page); }

// The code page's name in glibc's iconv ("IBM930") and in ICU ("ibm-930").
const char* IconvName(HostCodePage page);
const char* IcuName(HostCodePage page);

// Its index in kHostCodePages.
int CodePageIndex(HostCodePage page);

}  // namespace velmora
