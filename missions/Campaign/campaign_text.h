// The campaign's start and end texts: a text file whose "#" and the letter after it are replaced by
// the campaign's values (a the unit's aircraft type, b its base, d the date, s the service, u the
// unit; the capitals give the same values in capitals). Any other letter is dropped with its "#", and
// a "#" that ends the text ends it.
#pragma once

#include <cstddef>
#include <string>

struct CampaignTextValues {
    std::string aircraft;
    std::string base;
    std::string date;
    std::string service;
    std::string unit;
};

// The text built from size bytes of source, at most limit characters.
std::string campaignBuildText(const char* source, size_t size, const CampaignTextValues& values,
                              size_t limit = 4095);
