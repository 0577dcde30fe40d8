#pragma once
// The light of the format notes' example, as a record and as the section the split writes for it
// at index 0.
#include <string_view>

#include "testing/records.h"
#include "codecs/record_kinds.h"

namespace levelc::testing_support {

inline light_record example_light() {
  light_record r;
  r.controller_id = 7;
  r.type = 2;
  r.position = {1.0f, 2.5f, -3.0f};
  r.direction = {0.0f, -1.0f, 0.0f};
  r.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
  r.range = 10.0f;
  r.falloff = 1.0f;
  r.attenuation0 = 1.0f;
  r.theta = 0.5f;
  r.phi = 1.0f;
  return r;
}

inline constexpr std::string_view example_section =
    "[light00000]\n"
    "controller_id=7\n"
    "type=spot\n"
    "position=1.000000,2.500000,-3.000000\n"
    "direction=0.000000,-1.000000,0.000000\n"
    "diffuse=1.000000,0.500000,0.250000,1.000000\n"
    "specular=0.000000,0.000000,0.000000,0.000000\n"
    "ambient=0.000000,0.000000,0.000000,0.000000\n"
    "range=10.000000\n"
    "falloff=1.000000\n"
    "attenuation0=1.000000\n"
    "attenuation1=0.000000\n"
    "attenuation2=0.000000\n"
    "theta=0.500000\n"
    "phi=1.000000\n"
    "\n";

}  // namespace levelc::testing_support
