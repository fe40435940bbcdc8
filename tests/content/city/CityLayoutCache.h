#pragma once
// Layouts generated once per test process: generation is deterministic, so tests can share.
#include "content/city/CityGenerator.h"
#include "content/city/CitySeed.h"

namespace citytest {

inline const Content::CityLayout& FullCity() {
    static const Content::CityLayout layout =
        Content::CityGenerator::Generate(Content::CityGenerationSettings::Full(Content::CitySeed::kDefault));
    return layout;
}

inline const Content::CityLayout& SmallCity() {
    static const Content::CityLayout layout =
        Content::CityGenerator::Generate(Content::CityGenerationSettings::Small(Content::CitySeed::kDefault));
    return layout;
}

}  // namespace citytest
