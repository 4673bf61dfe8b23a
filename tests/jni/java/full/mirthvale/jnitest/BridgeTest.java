// Drives the native bridge on a real JVM (run with -Xcheck:jni) against the complete platform object, from
// before registration to after release. Exits 1 when any check fails.
package mirthvale.jnitest;

import static mirthvale.jnitest.Checks.*;

import com.common.android.LaunchActivity;
import com.common.android.jni.STSystemFunction;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;

public final class BridgeTest {
    private static final String SAVED = "Your image was saved to your Camera Roll!";
    private static final String UNSAVED =
        "Your image was unable to be saved. Please check your device storage and try again.";
    // Operations, their arguments, and the name in their "SystemFunctionManager::<name>() failed!" line.
    private static final String[][] FALLBACK_NAMES = {
        {"sendEmail", "sendEmail"}, {"popAlertDialog", "popAlertDialog"}, {"showMoreGame", "showMoreGame"},
        {"go2MarketDetail", "Go2MarketDetail"}, {"rating", "rating"}, {"contactUs", "ContactUs"},
        {"sendEmailAndAssetPic", "sendEmailAndAssetPic"}, {"sendEmailAndFilePic", "sendEmailAndFilePic"},
        {"getSdCardPath", "getSdCardPath"}, {"checkNetworkAvailable", "checkNetworkAvailable"},
        {"isTabletAvailable", "isTabletAvailable"}, {"densityScale", "densityScale"}, {"rateUs", "rateUs"},
        {"showNewsBlast", "doNewsBlast"}, {"showNewsBlastMode", "doNewsBlast"}, {"endSession", "endSession"},
    };

    private BridgeTest() {}

    public static void main(String[] args) throws IOException {
        loadLibraries();
        Path scratch = Files.createTempDirectory("mirthvale-jni");
        begin("JNI_OnLoad hands the VM to the engine's layer");
        check("VM handed over", Probe.engineHasVM());
        fallbacksBeforeRegistration();
        LaunchActivity activity = registerActivity();
        STSystemFunction platform = registerPlatformObject();
        forwardsEveryOperation();
        facadeOnlyOperationsDoNothing();
        passesResultsBack();
        survivesJavaExceptions();
        refreshesStorage();
        savesPhotos(scratch);
        reportsUnsavablePhoto(scratch);
        unregistersOnDestroy(platform, scratch);
        activity.nativeFinalize();
        begin("nativeFinalize forgets the VM");
        check("no VM after finalize", !Probe.helperHasVM());
        finish();
    }

    private static void fallbacksBeforeRegistration() {
        begin("before registration every operation logs and falls back");
        for (String[] row : FALLBACK_NAMES) {
            Probe.beginLog();
            String result = call(row[0], argumentsFor(row[0]));
            List<String> log = endLog();
            checkContains(log, ERROR + "SystemFunctionManager::" + row[1] + "() failed!");
            String expected = switch (row[0]) {
                case "checkNetworkAvailable", "isTabletAvailable" -> "true";
                case "densityScale" -> "0.000000";
                default -> "";
            };
            checkEquals(expected, result, row[0] + " result");
        }
        checkEquals(List.of(), CallLog.take(), "Java calls");
    }

    private static STSystemFunction registerPlatformObject() {
        begin("the platform object registers itself");
        Probe.beginLog();
        STSystemFunction platform = new STSystemFunction();
        List<String> log = endLog();
        checkEquals(List.of(ERROR + "Java_com_common_android_jni_STSystemFunction_nativeInit",
                            ERROR + "bool SystemFunctionManager::init(JNIEnv*, jobject)"),
                    log, "registration log");
        check("registered", Probe.registered());
        return platform;
    }

    private static void forwardsEveryOperation() {
        begin("operations reach their Java methods with their arguments in order");
        String[][] cases = {
            {"sendEmail", "sendMailByIntent(Hello|Grüße 😀 from 米)"},
            {"popAlertDialog", "popAlertDialog(Hello)"},
            {"showMoreGame", "showMoreGame()"},
            {"go2MarketDetail", "go2MarketDetail(Hello)"},
            {"rating", "rating()"},
            {"contactUs", "contactUs()"},
            {"sendEmailAndAssetPic", "sendEmailAndAssetPic(one|two|three)"},
            {"sendEmailAndFilePic", "sendEmailAndFilePic(one|two|three)"},
            {"rateUs", "rating()"},
            {"showNewsBlast", "newsBlast()"},
            {"showNewsBlastMode", "newsBlast()"},
            {"endSession", "endSession()"},
        };
        for (String[] row : cases) {
            call(row[0], argumentsFor(row[0]));
            checkEquals(List.of(row[1]), CallLog.take(), row[0]);
        }

        begin("news blast and session end name themselves in the logs");
        Probe.beginLog();
        call("showNewsBlast");
        call("endSession");
        checkEquals(List.of(DEBUG + "virtual void STSystemFunction::showNewsBlast()",
                            ERROR + "jni/utils/ST_SystemFunction_Android doNewsBlast",
                            DEBUG + "void STSystemFunction::endSession()",
                            ERROR + "jni/utils/ST_SystemFunction_Android endSession"),
                    endLog(), "log");
        CallLog.take();
    }

    private static void facadeOnlyOperationsDoNothing() {
        begin("makeToast, saveImage, goToPrivacy and dismissRateUs stay on the native side");
        Probe.beginLog();
        call("makeToast", "Hello");
        call("saveImage", "/sdcard/x.png");
        call("goToPrivacy");
        call("dismissRateUs");
        checkEquals(List.of(), endLog(), "log");
        checkEquals(List.of(), CallLog.take(), "Java calls");
    }

    private static void passesResultsBack() {
        begin("answers come back unchanged");
        STSystemFunction.sdCardPath = "/storage/Bilder/Grüße 😀 米";
        checkEquals(STSystemFunction.sdCardPath, call("getSdCardPath"), "getSdCardPath");
        STSystemFunction.sdCardPath = null;
        checkEquals("", call("getSdCardPath"), "getSdCardPath of null");
        for (boolean answer : new boolean[] {true, false}) {
            STSystemFunction.networkAvailable = answer;
            STSystemFunction.tablet = answer;
            checkEquals(String.valueOf(answer), call("checkNetworkAvailable"), "checkNetworkAvailable");
            checkEquals(String.valueOf(answer), call("isTabletAvailable"), "isTabletAvailable");
        }
        STSystemFunction.density = 2.75f;
        checkEquals("2.750000", call("densityScale"), "densityScale");
        CallLog.take();
    }

    private static void survivesJavaExceptions() {
        begin("a throwing Java method is logged, cleared and answers the fallback");
        String[][] cases = {
            {"showMoreGame", "showMoreGame", ""},
            {"sendEmail", "sendMailByIntent", ""},
            {"getSdCardPath", "getSdCardPath", ""},
            {"checkNetworkAvailable", "checkNetworkAvailable", "false"},
            {"densityScale", "densityScale", "0.000000"},
        };
        STSystemFunction.sdCardPath = "/sdcard";
        for (String[] row : cases) {
            STSystemFunction.throwingMethod = row[1];
            Probe.beginLog();
            String result = call(row[0], argumentsFor(row[0]));
            List<String> log = endLog();
            checkEquals(row[2], result, row[0] + " result");
            checkContains(log, ERROR + "Java exception in " + row[1]
                                   + ", cleared: java.lang.IllegalStateException: " + row[1] + " broke");
        }
        STSystemFunction.throwingMethod = null;
        checkEquals("/sdcard", call("getSdCardPath"), "a call after the exceptions");
        CallLog.take();
    }

    private static void refreshesStorage() {
        begin("refreshStorage asks JniHelper with the path");
        Probe.beginLog();
        call("refreshStorage", "/sdcard/Mirthvale/1.jpg");
        List<String> log = endLog();
        checkEquals(List.of("refreshStorage(/sdcard/Mirthvale/1.jpg)"), CallLog.take(), "Java calls");
        checkEquals(List.of(DEBUG + "jni/utils/STSystemFunction, refreshStorage", ERROR + "find activityObj",
                            ERROR + "jni:refreshStorage 函数存在"),
                    log, "log");
    }

    private static void savesPhotos(Path scratch) throws IOException {
        begin("saveToAlumn writes a JPEG named by the local time, alerts and refreshes; a second photo in the same "
              + "second gets a suffix");
        Probe.useVirtualClock(1_700_000_000.125);
        STSystemFunction.sdCardPath = scratch.toString();
        CallLog.take();
        Path album = scratch.resolve("Mirthvale");
        // 1 700 000 000 s in UTC, the zone this test runs in.
        String name = "Mirthvale 2023-11-14 22-13-20";
        Path first = album.resolve(name + ".jpg");
        Path second = album.resolve(name + "_2.jpg");

        check("first save", Probe.saveToAlumn(64, 32));
        checkDecodes(first, 64, 32);
        byte[] firstBytes = Files.readAllBytes(first);
        checkEquals(List.of("getSdCardPath()", "getSdCardPath()", "popAlertDialog(" + SAVED + ")",
                            "refreshStorage(" + first + ")"),
                    CallLog.take(), "Java calls");

        check("second save", Probe.saveToAlumn(16, 16));
        checkDecodes(second, 16, 16);
        check("the first photo is untouched", Arrays.equals(firstBytes, Files.readAllBytes(first)));
        checkContains(CallLog.take(), "refreshStorage(" + second + ")");
        try (var listing = Files.list(album)) {
            // By name, the first photo of the second sorts first.
            checkEquals(List.of(first.getFileName().toString(), second.getFileName().toString()),
                        listing.map(p -> p.getFileName().toString()).sorted().toList(),
                        "album contents (no temporary file left)");
        }
    }

    private static void reportsUnsavablePhoto(Path scratch) throws IOException {
        begin("saving under a regular file fails, alerts the failure and still refreshes");
        Path blocker = scratch.resolve("not-a-folder");
        Files.writeString(blocker, "a file where the storage folder should be");
        STSystemFunction.sdCardPath = blocker.toString();
        check("save fails", !Probe.saveToAlumn(8, 8));
        List<String> calls = CallLog.take();
        checkContains(calls, "popAlertDialog(" + UNSAVED + ")");
        check("refresh asked", calls.stream().anyMatch(c -> c.startsWith("refreshStorage(" + blocker + "/Mirthvale/")));
    }

    private static void unregistersOnDestroy(STSystemFunction platform, Path scratch) throws IOException {
        begin("after nativeDestroy calls fall back again, logged on standard error under the tag");
        platform.release();
        check("unregistered", !Probe.registered());
        Path stderr = scratch.resolve("stderr.txt");
        Probe.beginStderr(stderr.toString());
        call("showMoreGame");
        String network = call("checkNetworkAvailable");
        Probe.endStderr();
        checkEquals("true", network, "checkNetworkAvailable fallback");
        checkContains(Files.readAllLines(stderr), "from jni: SystemFunctionManager::showMoreGame() failed!");
        checkEquals(List.of(), CallLog.take(), "Java calls");
    }

    private static void checkDecodes(Path file, int width, int height) throws IOException {
        File f = file.toFile();
        check(file + " exists", f.isFile());
        if (!f.isFile()) return;
        BufferedImage image = ImageIO.read(f);
        check(file + " decodes as an image", image != null);
        if (image == null) return;
        checkEquals(width + "x" + height, image.getWidth() + "x" + image.getHeight(), "size of " + file);
        int left = image.getRGB(width / 4, height / 2);
        int right = image.getRGB(3 * width / 4, height / 2);
        check("left half is red", isNear(left, 0xFF0000));
        check("right half is blue", isNear(right, 0x0000FF));
    }

    private static boolean isNear(int rgb, int expected) {
        for (int shift = 0; shift <= 16; shift += 8) {
            if (Math.abs(((rgb >> shift) & 0xFF) - ((expected >> shift) & 0xFF)) > 24) return false;
        }
        return true;
    }

    private static String[] argumentsFor(String operation) {
        return switch (operation) {
            case "sendEmail" -> new String[] {"Hello", "Grüße 😀 from 米"};
            case "popAlertDialog", "go2MarketDetail", "makeToast" -> new String[] {"Hello"};
            case "sendEmailAndAssetPic", "sendEmailAndFilePic" -> new String[] {"one", "two", "three"};
            default -> new String[0];
        };
    }
}
