// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

// The worked example of the period totals (anchor in March 2024), with an
// author for the search and an entry of another kind.
inline constexpr const char *workedExample
    = "["
      R"({"id":1,"version":1,"day":"2024-02-20","kind":"income","title":"পুরনো চাঁদা","amount":500000,"author":"rahim"},)"
      R"({"id":2,"version":1,"day":"2024-02-25","kind":"expense","status":"rejected","title":"বাতিল বিল","amount":120000,"author":"rahim"},)"
      R"({"id":3,"version":1,"day":"2024-03-01","kind":"expense","status":"pending","title":"Office Tea","notes":"ক্ষুদ্র খরচ","amount":30000,"author":"karim"},)"
      R"({"id":4,"version":1,"day":"2024-04-01","kind":"income","title":"পরের মাস","amount":999900,"author":"rahim"},)"
      R"({"id":5,"version":1,"day":"2024-03-10","kind":"income","title":"মাসিক চাঁদা","amount":200000,"author":"rahim"},)"
      R"({"id":6,"version":1,"day":"2024-03-31","kind":"expense","status":"rejected","title":"ছাপা","amount":45050,"author":"karim"},)"
      R"({"id":7,"version":1,"day":"2024-03-15","kind":"expense","status":"approved","title":"স্বাক্ষর খাতা","amount":10000,"author":"rahim"},)"
      R"({"id":8,"version":1,"day":"2024-03-15","kind":"transfer","title":"অন্য ধরন","amount":700,"author":"rahim"})"
      "]";
