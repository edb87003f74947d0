// Rich text (HTML) as the plain lines that a read-only text box shows.
#pragma once

#include <string>

namespace zu10 {

// Paragraphs, headings and list items on lines of their own (a blank line
// after a paragraph or heading), tags left out, white space run together,
// character references replaced.
std::string HtmlAsText(const std::string& html);

}  // namespace zu10
