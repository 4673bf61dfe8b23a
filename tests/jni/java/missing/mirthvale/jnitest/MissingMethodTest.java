// Against a platform object that lacks "densityScale" (run with -Xcheck:jni): registration stops there,
// leaves no exception behind, and every call falls back.
package mirthvale.jnitest;

import static mirthvale.jnitest.Checks.*;

import com.common.android.jni.STSystemFunction;
import java.util.List;

public final class MissingMethodTest {
    private MissingMethodTest() {}

    public static void main(String[] args) {
        loadLibraries();
        registerActivity();

        begin("a platform object without densityScale is not registered");
        Probe.beginLog();
        new STSystemFunction();
        List<String> log = endLog();
        checkContains(log, ERROR + "get MethodDensityScale id Failed!");
        checkAbsent(log, "get MethodRateUs id Failed!");
        check("nothing registered", !Probe.registered());
        CallLog.take();

        begin("methods found before the missing one fall back too");
        Probe.beginLog();
        String density = call("densityScale");
        call("showMoreGame");
        String network = call("checkNetworkAvailable");
        log = endLog();
        checkEquals("0.000000", density, "densityScale fallback");
        checkEquals("true", network, "checkNetworkAvailable fallback");
        checkContains(log, ERROR + "SystemFunctionManager::showMoreGame() failed!");
        checkEquals(List.of(), CallLog.take(), "Java calls");
        finish();
    }
}
