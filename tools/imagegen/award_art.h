// The pictures of the pilot record and award screens, drawn by code: medals (a ribbon and a disc or
// a star on a dark velvet ground) and pilot photos (a head and shoulders in flying kit before a sky),
// each kind in a few colourings. Everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kMedalWidth = 160;
inline constexpr int kMedalHeight = 200;
inline constexpr int kPhotoWidth = 120;  // the no-photo picture, as the record shows photos
inline constexpr int kPhotoHeight = 150;
// The pilots' photos are small (the record scales them up): the pilot folder travels with a player's
// pilots and stays a few kilobytes a photo.
inline constexpr int kPilotPhotoWidth = 48;
inline constexpr int kPilotPhotoHeight = 60;

// 24-bit medal; style 0..3 picks ribbon colours and the badge's shape.
Image* makeMedal(int width, int height, int style);
// A pilot photo, 8-bit on the 6 x 6 x 6 colour cube; style 0..2 picks sky, kit and skin tones; style
// -1 is the empty frame shown when a pilot has no photo (24-bit).
Image* makePilotPhoto(int width, int height, int style);

// 24-bit frame laid over a photo (4 pixels wider on each side): a gilt border, magenta (the colour
// key) inside.
Image* makePhotoFrame(int width, int height);

// Medal*.bmp in the folder and Pilots/Photo*.bmp below it, with NoPhoto.bmp and PhotoFrame.bmp
// beside the medals.
std::vector<std::string> awardArtFileNames();
bool writeAwardArt(const std::string& folder, std::string& error);
