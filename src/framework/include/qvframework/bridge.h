// qvframework/bridge.h - the game's and the framework's calls to the app's
// Java side: rating prompt, confirmations, pages, sharing, SD card, device
// facts and interstitials.
//
// Every call goes to the installed backend (platform/bridge_backend.h): the
// desktop one (in-game dialogs, the browser, facts from the host) or the JNI
// one (the Java helper `QVUtil`). Until one is installed, the first call
// installs a headless desktop backend. Installing also fills the calls the
// Java side makes back (pause, resume, ad identifiers, never-rate) and, for a
// backend that routes message boxes (JNI), points qv_msgBox at it.
//
// Texts: the arguments here are GBK like every text of the game; they are
// turned into UTF-8 at the boundary. The platform getters give wide strings.
//
// Never-rate marks: one boolean per application version in the key-value
// store, under the key version name (UTF-8) + "NeverRate"; a new version asks
// again. Sharing writes a half-size JPEG snapshot to <sd card>/_screen_.jpg.
//
// Dependencies: platform (backends), engine (key-value store, director),
// snapshots, the application configuration. Main thread only.
//   qv_bridgeInstall(std::make_unique<DesktopBridge>(options));
//   if (qv_isNeedRate()) qv_osShowRate();
//   std::wstring title = qv_platform_get_app_title();
#pragma once

#include <memory>  // Required for: std::unique_ptr
#include <string>  // Required for: std::string, std::wstring
#include <vector>  // Required for: std::vector (generic calls)

class PlatformBridge;

// [SECTION] The backend
void qv_bridgeInstall(std::unique_ptr<PlatformBridge> backend);  // replaces the backend (the old one is destroyed); fills the native handlers; null: back to none
PlatformBridge& qv_bridgeBackend();  // the installed backend (a headless desktop one when none was installed)
void qv_bridgeUninstall();           // drops the backend and the message-box route (tests)

// [SECTION] Dialogs and pages (GBK texts)
void qv_osRate(const char* appName, const char* appUrl);  // the rating prompt: rate (opens appUrl), later, never (qv_setNeverRate)
void qv_osShowRate();                                     // qv_osRate with the configured app name and app url
bool qv_isNeedRate();                                     // false once the running version's never-rate mark is set
void qv_setNeverRate();                                   // sets that mark and flushes the store
void qv_osConfirmURL(const char* title, const char* text, const char* url, const char* yes, const char* no);  // title and text with two buttons; yes opens url (promotions)
void qv_osOpenURL(const char* url);  // opens an address (desktop: only http/https)
void qv_osCreateMoreAppsURL();  // picks the publisher's more-apps page from the app identifier ("error" box when none matches)
const std::string& qv_osMoreAppsURL();  // that page, picked on the first call for the installed backend (whatever ran before); "" when none matched
void qv_osShowMoreApps();      // opens the more-apps page (nothing when it is empty)
void qv_adShowMoreApps();      // the same
void qv_show_privacypolicy();  // opens the publisher's privacy page ("Invalid App ID" box when none matches)

// [SECTION] Sharing and the SD card
std::string qv_shareText(const std::string& appName, const std::string& appUrl);  // "Check out " + name + " on Google Play! " + url
void qv_shareScreen();                      // qv_osShareScreen with the share text of the configured app
void qv_shareScreenText(const char* text);  // qv_osShareScreen(text)
void qv_osShareScreen(const char* text);  // no SD card: "Need SDCard"; else the half-size JPEG to <sd>/_screen_.jpg, then the share with text and path
bool qv_androidHasSDCard();         // the backend has a shareable folder
std::string qv_androidGetSDCard();  // that folder (GBK), without a trailing '/'

// [SECTION] Interstitials (first service: Chartboost, second: AdMob)
void qv_osShowCB();               // shows a first-service interstitial
void qv_osShowAdmob();            // shows a second-service interstitial
bool qv_osCanShowCB();            // one of the first service is ready
bool qv_osCanShowAdmob();         // one of the second service is ready
bool qv_osIsShowingChartboost();  // one of the first service is on screen
bool qv_osIsShowingAdmob();       // one of the second service is on screen

// [SECTION] Device and application facts (wide texts; "" when unknown)
std::wstring qv_platform_get_app_id();               // package identifier
std::wstring qv_platform_get_device_id();            // identifier of this installation
std::wstring qv_platform_get_app_version();          // version name
std::wstring qv_platform_get_app_title();            // title
std::wstring qv_platform_get_os_type();              // operating system type
std::wstring qv_platform_get_os_version();           // operating system version
std::wstring qv_platform_get_device_model();         // device model
std::wstring qv_platform_get_exe_file();             // package file
std::wstring qv_platform_get_localeweekday();        // local day of the week
std::wstring qv_platform_get_lang();                 // language
std::wstring qv_platform_get_country();              // country
std::wstring qv_platform_get_timezone_minute();      // time-zone offset in minutes
std::wstring qv_platform_get_localedate();           // local date
std::wstring qv_platform_get_localetime();           // local time
std::wstring qv_platform_get_device_manufacturer();  // device maker

// [SECTION] Generic calls of a QVUtil method by name, each argument passed as a String
bool qv_callJavaBool(const char* name, const std::vector<std::wstring>& args);  // false when the method is missing
void qv_callJavaVoid(const char* name, const std::vector<std::wstring>& args);  // nothing when missing
std::wstring qv_callJavaString(const char* name, const std::vector<std::wstring>& args);  // "" when missing
