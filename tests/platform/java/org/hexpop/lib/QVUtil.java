// The JNI test's stand-in for the app's helper object: every method the
// library calls records its name and its arguments (non-ASCII characters as
// \\uXXXX, so the test sees exactly which UTF-16 units arrived), and answers
// what the test told it to.
package org.hexpop.lib;

import java.util.ArrayList;
import java.util.HashMap;

public class QVUtil {
    private static final ArrayList<String> calls = new ArrayList<>();
    private static final HashMap<String, String> answers = new HashMap<>();

    // Java -> library
    static native void nativeInitOnGL(QVUtil helper);
    static native void nativePauseOnGL();
    static native void nativeResumeOnGL();
    static native String nativeGetCBAppIDOnUI();
    static native String nativeGetCBAppSignatureOnUI();
    static native String nativeGetAdmobIDUI();
    static native void doNeverRateGL();

    // Test controls ----------------------------------------------------------
    public static QVUtil start() {
        QVUtil helper = new QVUtil();
        nativeInitOnGL(helper);
        return helper;
    }

    public static void reset() {
        calls.clear();
        answers.clear();
    }

    public static void setAnswer(String method, String value) { answers.put(method, value); }

    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static String adIdentifiers() {
        return nativeGetCBAppIDOnUI() + "|" + nativeGetCBAppSignatureOnUI() + "|" + nativeGetAdmobIDUI();
    }

    public static void pause() { nativePauseOnGL(); }
    public static void resume() { nativeResumeOnGL(); }

    public static void neverRate() { doNeverRateGL(); }

    // Recording --------------------------------------------------------------
    static String escape(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c >= 0x20 && c < 0x7f) b.append(c);
            else b.append(String.format("\\u%04x", (int) c));
        }
        return b.toString();
    }

    static void record(String method, String... args) {
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) b.append(", ");
            b.append(args[i] == null ? "null" : escape(args[i]));
        }
        calls.add(b.append(')').toString());
    }

    static String answer(String method, String fallback) {
        String v = answers.get(method);
        return v == null ? fallback : v;
    }

    static boolean flag(String method) { return "true".equals(answers.get(method)); }

    // Library -> Java --------------------------------------------------------
    public void doMsgBoxOnGL(String title, String text) { record("doMsgBoxOnGL", title, text); }
    public void doRateOnGL(String appName, String appUrl) { record("doRateOnGL", appName, appUrl); }
    public void doConfirmURLOnGL(String title, String text, String url, String yes, String no) {
        record("doConfirmURLOnGL", title, text, url, yes, no);
    }
    public void doShowMoreAppsGL(String url) { record("doShowMoreAppsGL", url); }
    public void doShareScreenGL(String text, String imagePath) { record("doShareScreenGL", text, imagePath); }
    public boolean hasSDCard() { record("hasSDCard"); return flag("hasSDCard"); }
    public String getSDCardPath() { record("getSDCardPath"); return answer("getSDCardPath", "/sdcard"); }
    public boolean isShowingCBGL() { record("isShowingCBGL"); return flag("isShowingCBGL"); }
    public boolean isShowingAdmobGL() { record("isShowingAdmobGL"); return flag("isShowingAdmobGL"); }
    public boolean canShowCBGL() { record("canShowCBGL"); return flag("canShowCBGL"); }
    public boolean canShowAdmobGL() { record("canShowAdmobGL"); return flag("canShowAdmobGL"); }
    public void doShowCBGL() { record("doShowCBGL"); }
    public void doShowAdmobGL() { record("doShowAdmobGL"); }

    public String getAppID() { record("getAppID"); return answer("getAppID", "org.hexpop.game"); }
    public String getDeviceID() { record("getDeviceID"); return answer("getDeviceID", "device-1"); }
    public String getAppVersionName() { record("getAppVersionName"); return answer("getAppVersionName", "1.0"); }
    public String getAppTitle() { record("getAppTitle"); return answer("getAppTitle", "Hexpop"); }
    public String getAndroidOSType() { record("getAndroidOSType"); return answer("getAndroidOSType", "Android"); }
    public String getAndroidOSVersion() { record("getAndroidOSVersion"); return answer("getAndroidOSVersion", "13"); }
    public String getAndroidModelType() { record("getAndroidModelType"); return answer("getAndroidModelType", "Pixel"); }
    public String getExeFile() { record("getExeFile"); return answer("getExeFile", "/data/app/base.apk"); }
    public String getLocaleWeekDay() { record("getLocaleWeekDay"); return answer("getLocaleWeekDay", "Tuesday"); }
    public String getLanguage() { record("getLanguage"); return answer("getLanguage", "zh"); }
    public String getCountry() { record("getCountry"); return answer("getCountry", "CN"); }
    public String getTimezoneInMinute() { record("getTimezoneInMinute"); return answer("getTimezoneInMinute", "480"); }
    public String getLocaleDate() { record("getLocaleDate"); return answer("getLocaleDate", "2024-05-06"); }
    public String getLocaleTime() { record("getLocaleTime"); return answer("getLocaleTime", "07:08:09"); }
    public String getManufacturer() { record("getManufacturer"); return answer("getManufacturer", "Google"); }

    // For the variable-argument calls and the failure paths
    public void takeInt(int n, String s) { record("takeInt", Integer.toString(n), s); }
    public void takeFloat(float f) { record("takeFloat", Float.toString(f)); }
    public String echo(String s, int n) { record("echo", s, Integer.toString(n)); return s + n; }
    public void fail() { record("fail"); throw new IllegalStateException("on purpose"); }
}
