// Stand-in for the Java platform object: every method the native side looks up, each recording its call.
// The answers and a method that throws are set by the test.
package com.common.android.jni;

import mirthvale.jnitest.CallLog;

public class STSystemFunction {
    public static String sdCardPath = "/sdcard";
    public static boolean networkAvailable = true;
    public static boolean tablet = false;
    public static float density = 1.5f;
    // The Java name of a method that throws instead of answering; null for none.
    public static String throwingMethod = null;

    public STSystemFunction() {
        nativeInit();
    }

    public void release() {
        nativeDestroy();
    }

    private native void nativeInit();

    private native void nativeDestroy();

    private static void called(String method, String... args) {
        CallLog.record(method, args);
        if (method.equals(throwingMethod)) throw new IllegalStateException(method + " broke");
    }

    public void sendMailByIntent(String subject, String body) { called("sendMailByIntent", subject, body); }

    public void popAlertDialog(String message) { called("popAlertDialog", message); }

    public void makeToast(String message) { called("makeToast", message); }

    public void showMoreGame() { called("showMoreGame"); }

    public void go2MarketDetail(String target) { called("go2MarketDetail", target); }

    public void rating() { called("rating"); }

    public void contactUs() { called("contactUs"); }

    public void sendEmailAndAssetPic(String a, String b, String c) { called("sendEmailAndAssetPic", a, b, c); }

    public void sendEmailAndFilePic(String a, String b, String c) { called("sendEmailAndFilePic", a, b, c); }

    public String getSdCardPath() {
        called("getSdCardPath");
        return sdCardPath;
    }

    public boolean checkNetworkAvailable() {
        called("checkNetworkAvailable");
        return networkAvailable;
    }

    public boolean isTabletAvailable() {
        called("isTabletAvailable");
        return tablet;
    }

    public float densityScale() {
        called("densityScale");
        return density;
    }

    public void newsBlast() { called("newsBlast"); }

    public void endSession() { called("endSession"); }
}
