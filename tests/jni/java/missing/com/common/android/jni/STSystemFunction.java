// An older platform object that lacks "densityScale": the native side must stop looking up there and
// register nothing, so even the methods it found fall back.
package com.common.android.jni;

import mirthvale.jnitest.CallLog;

public class STSystemFunction {
    public STSystemFunction() {
        nativeInit();
    }

    private native void nativeInit();

    public void sendMailByIntent(String subject, String body) { CallLog.record("sendMailByIntent"); }

    public void popAlertDialog(String message) { CallLog.record("popAlertDialog"); }

    public void makeToast(String message) { CallLog.record("makeToast"); }

    public void showMoreGame() { CallLog.record("showMoreGame"); }

    public void go2MarketDetail(String target) { CallLog.record("go2MarketDetail"); }

    public void rating() { CallLog.record("rating"); }

    public void contactUs() { CallLog.record("contactUs"); }

    public void sendEmailAndAssetPic(String a, String b, String c) { CallLog.record("sendEmailAndAssetPic"); }

    public void sendEmailAndFilePic(String a, String b, String c) { CallLog.record("sendEmailAndFilePic"); }

    public String getSdCardPath() { return "/sdcard"; }

    public boolean checkNetworkAvailable() { return false; }

    public boolean isTabletAvailable() { return false; }

    public void newsBlast() { CallLog.record("newsBlast"); }

    public void endSession() { CallLog.record("endSession"); }
}
