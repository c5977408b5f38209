// What a child program said, made fit for a message of ours.
#pragma once

#include <string>

// The first line of text that is not blank, without its end, cut to a length that fits a
// message.
std::string FirstLine(const std::string& text);
