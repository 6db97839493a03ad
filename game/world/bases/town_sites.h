// The castle sites of the stage's town layout file (data file 725): a site whose first
// variant lays out a town is a castle site the map knows, and the plots that variant holds
// are the site's value, which the castle-building advice and the AI's castle planner rate
// (RateChikujouSite) and the new daimyou's site pick asks for. The seam table installs the
// sources alike in the program and headless, and they read the file itself rather than the
// world's layouts (a new game's set-up picks its sites before play begins lays the towns out),
// so that both games see the same sites.
#pragma once

#include <cstdint>
#include <map>
#include <span>

// The sites of a whole file: node id -> the plots of its first variant; a site without
// variants, one whose first variant lays out no district and a refused variant are left out.
std::map<std::int32_t, std::int32_t> ReadTownSites(std::span<const std::uint8_t> file);

// Installs TownSiteValue and HasTownSite as the site sources; the first question after it
// reads the archives' file into the process's site table (a missing or refused file, written
// to the process log, leaves it empty). RemoveTownSites takes out what is still installed and
// forgets the table.
void InstallTownSites();
void RemoveTownSites();
bool TownSiteValueAnswers();
bool TownSiteEntryAnswers();

// The installed sources: the node's site value (false without a site), and whether it has one.
bool TownSiteValue(std::int32_t node, std::int32_t& value);
bool HasTownSite(std::int32_t node);
